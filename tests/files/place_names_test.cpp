// The keys place names are matched by, and names as the atlas holds them.
#include <gtest/gtest.h>

#include <utility>

#include "files/place_names.h"

namespace lunovis {
namespace {

TEST(PlaceNames, KeysIgnoreCaseAccentsBlanksAndPunctuation) {
    const std::pair<const char*, const char*> cases[] = {
        {"N'Djamena", "ndjamena"},      {"n djamena", "ndjamena"}, {"NDJAMENA", "ndjamena"},
        {"Zürich", "zurich"},           {"ZÜRICH", "zurich"},      {"Zu\xCC\x88rich", "zurich"},  // u and a combining diaeresis
        {"São Paulo", "saopaulo"},      {"sao paulo", "saopaulo"}, {"Straße", "strasse"},
        {"Łódź", "\xC5\x82odz"},        {"Saint-Étienne", "saintetienne"},
        {"Москва", "москва"},           {"", ""},                  {"'-.", ""},
        {"Zu\xFFrich", "zurich"},       // a byte that is not UTF-8
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(nameKey(name), key) << name;
}

TEST(PlaceNames, PlaceKeysWriteSaintAsSt) {
    const std::pair<const char*, const char*> cases[] = {
        {"St Petersburg", "stpetersburg"},   {"St. Petersburg", "stpetersburg"}, {"Saint Petersburg", "stpetersburg"},
        {"SAINT-PETERSBURG", "stpetersburg"}, {"Sainte-Foy", "stefoy"},           {"Ste. Foy", "stefoy"},
        {"Saint-Étienne", "stetienne"},      {"Saintes", "saintes"},             {"Saintété", "saintete"},
        {"Port Saint", "portst"},            {"Toussaint", "toussaint"},         {"Saint", "st"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(placeKey(name), key) << name;
}

TEST(PlaceNames, AtlasNamesAreUpperCaseAsciiLettersAndSingleBlanks) {
    const AtlasNameFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"São Paulo", "SAO PAULO"},   {"N'Djamena", "NDJAMENA"},  {"N’Djaména", "NDJAMENA"},
        {"Zürich", "ZURICH"},         {"Straße", "STRASSE"},      {"Łódź", "LODZ"},
        {"Москва", "MOSKVA"},         {"Aix-en-Provence", "AIX EN PROVENCE"},
        {"  new   york ", "NEW YORK"}, {"St. John's", "ST JOHNS"}, {"42", ""},
    };
    for (const auto& [name, atlas] : cases) EXPECT_EQ(folder.fold(name), atlas) << name;
    EXPECT_EQ(atlasText("Sao-Tome"), "SAO TOME");
}

}  // namespace
}  // namespace lunovis
