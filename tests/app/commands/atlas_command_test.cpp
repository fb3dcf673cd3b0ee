// `lunovis atlas --import`: the towns of a CSV file into TOWNS.DAT, names
// already there skipped, never more than 1000 towns, wrong lines reported;
// the starter atlas data/cities.csv in an empty directory, as the place
// dialog then lists it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/atlas_command.h"
#include "app/commands/commands.h"
#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/place_entry.h"
#include "ui/format.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

const std::string cities = std::string(LUNOVIS_SOURCE_DIR) + "/data/cities.csv";

using test::Outcome;

Outcome atlas(const std::vector<std::string>& options) {
    std::vector<std::string> words = {"atlas"};
    words.insert(words.end(), options.begin(), options.end());
    return test::command(words);
}

Atlas readBack() {
    Atlas a;
    EXPECT_EQ(readAtlas(a), AtlasFile::Whole);
    return a;
}

int linesOf(const std::string& path) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(AtlasImport, TheStarterAtlasInAnEmptyDirectory) {
    test::ScratchDirectory dir;
    const int towns = linesOf(cities) - 1;  // below the header line
    ASSERT_GT(towns, 100);
    const Outcome first = atlas({"--import", cities, "--json"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // The new atlas's Greenwich and every city of the file.
    EXPECT_EQ(first.out, "{\"imported\":" + std::to_string(towns) +
                             ",\"alreadyPresent\":0,\"atlasFull\":0,\"rejected\":0,\"towns\":" +
                             std::to_string(towns + 1) + "}\n");
    const Atlas a = readBack();
    ASSERT_EQ(a.townCount, towns + 1);
    EXPECT_EQ(a.towns[1].name, "GREENWICH");
    const TownRecord mecca{"MECCA", "SAUDI ARABIA", 0, 21.45f, 39.82f, 45.0f, 0};
    const TownRecord london{"LONDON", "UK", 1, 51.5f, -0.17f, 0.0f, 0};
    const TownRecord kathmandu{"KATHMANDU", "NEPAL", 0, 27.7f, 85.32f, 86.25f, 0};
    // The factory default city, with its height.
    const TownRecord birmingham{"BIRMINGHAM", "UK", 1, 52.48f, -1.9f, 0.0f, 149};
    for (const TownRecord& expected : {mecca, london, kathmandu, birmingham}) {
        bool found = false;
        for (int t = 1; t <= a.townCount; ++t) found = found || a.towns[static_cast<std::size_t>(t)] == expected;
        EXPECT_TRUE(found) << expected.name;
    }

    // The capitals a user is likely to type first.
    for (const char* capital : {"WASHINGTON D C", "OTTAWA", "MEXICO CITY", "BRASILIA", "BUENOS AIRES", "PARIS",
                                "BERLIN", "MADRID", "ROME", "DUBLIN", "WARSAW", "KYIV", "ANKARA", "CAIRO", "RIYADH",
                                "TEHRAN", "ISLAMABAD", "NEW DELHI", "DHAKA", "BEIJING", "TOKYO", "SEOUL", "JAKARTA",
                                "CANBERRA", "WELLINGTON", "NAIROBI", "ABUJA", "PRETORIA", "KABUL", "DOHA", "MOSCOW"}) {
        bool found = false;
        for (int t = 1; t <= a.townCount; ++t) found = found || a.towns[static_cast<std::size_t>(t)].name == capital;
        EXPECT_TRUE(found) << capital;
    }

    // A second import finds every name there and leaves the file as it was.
    const auto before = platform::readWholeFile(atlasFileName);
    const Outcome again = atlas({"--import", cities});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("Already in the atlas   " + std::to_string(towns)), std::string::npos) << again.out;
    EXPECT_EQ(platform::readWholeFile(atlasFileName), before);

    // The place dialog's pick list shows the imported towns in name order.
    test::Rig rig;
    test::prepareDialogScreen(rig.state);
    EXPECT_THROW(static_cast<void>(enterPlace(rig.state)), platform::EndOfInput);
    Atlas sorted = readBack();
    sortAtlas(sorted);
    for (int k = 1; k <= 17; ++k) {
        const std::string& name =
            sorted.towns[static_cast<std::size_t>(sorted.sortedIndex[static_cast<std::size_t>(k)])].name;
        EXPECT_EQ(test::textAt(rig.machine.console, 61, k + 1, name.size()), name) << k;
    }
    EXPECT_EQ(sorted.towns[static_cast<std::size_t>(sorted.sortedIndex[1])].name, "ABU DHABI");

    // The list in name order.
    const Outcome listed = atlas({"--list", "--json"});
    std::istringstream lines(listed.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "{\"name\":\"ABU DHABI\",\"country\":\"UAE\",\"latitude\":24.4500,\"longitude\":54.4000,"
                    "\"timeZoneHours\":4.00,\"heightMetres\":13,\"observesSummerTime\":false}");
}

TEST(AtlasImport, NeverMoreThanAThousandTowns) {
    test::ScratchDirectory dir;
    test::Rig rig;
    Atlas& a = rig.state.atlas;
    a.townCount = 995;
    for (int t = 1; t <= a.townCount; ++t) {
        std::string name = "TOWN ";
        for (int v = t; v > 0; v /= 26) name += static_cast<char>('A' + v % 26);
        a.towns[static_cast<std::size_t>(t)] = {name, "", 0, 1.0f, 2.0f, 0.0f, 0};
    }
    saveAtlas(rig.state);
    const Outcome full = atlas({"--import", cities, "--json"});
    ASSERT_EQ(full.status, 0) << full.err;
    const int towns = linesOf(cities) - 1;
    EXPECT_EQ(full.out, "{\"imported\":5,\"alreadyPresent\":0,\"atlasFull\":" + std::to_string(towns - 5) +
                            ",\"rejected\":0,\"towns\":1000}\n");
    EXPECT_EQ(readBack().townCount, 1000);
    const Outcome more = atlas({"--import", cities, "--json"});
    EXPECT_NE(more.out.find("\"imported\":0,\"alreadyPresent\":5"), std::string::npos) << more.out;
    EXPECT_EQ(readBack().townCount, 1000);
}

TEST(AtlasImport, WrongLinesAreReportedAndSkipped) {
    test::ScratchDirectory dir;
    {
        std::ofstream csv("towns.csv");
        csv << "Name,Country,Lat,Lon,Zone,Height,Summer\n"
               "# a comment\n"
               "\n"
               "kandy,sri lanka,7.29,80.63,5.5,500,no\n"
               "\"TROMSO\",\"NORWAY\",69.65,18.96,1,10,YES\r\n"
               "KANDY,SRI LANKA,7.29,80.63,5.5,500,0\n"
               "ST. JOHNS,CANADA,47.56,-52.71,-3.5,0,1\n"
               "NORTH,,95,0,0,0,0\n"
               "SHORT,X,1,2\n"
               "ZONE,X,1,2,13,0,0\n"
               "MAYBE,X,1,2,0,0,maybe\n"
               "HIGH,X,1,2,0,10.5,0\n"
               "SPACES  TWO,X,1,2,0,0,0\n"
               "Las Palmas de Gran Canaria,ES,28.1,-15.41,0,0,1\n"
               "'42',X,1,2,0,0,0\n";
    }
    const Outcome run = atlas({"--import", "towns.csv", "--json"});
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "{\"imported\":4,\"alreadyPresent\":1,\"atlasFull\":0,\"rejected\":7,\"towns\":5}\n");
    for (const char* line : {"towns.csv:8: latitude '95'", "towns.csv:9: needs 7 fields", "towns.csv:10: zone '13'",
                             "towns.csv:11: summer time 'maybe'", "towns.csv:12: height '10.5'",
                             "towns.csv:14: name 'Las Palmas de Gran Canaria' is longer than 15",
                             "towns.csv:15: name ''42'' has no letters", "7 lines of towns.csv rejected\n"})
        EXPECT_NE(run.err.find(std::string("lunovis atlas: ") + line), std::string::npos) << line << "\n" << run.err;
    const Atlas a = readBack();
    ASSERT_EQ(a.townCount, 5);
    EXPECT_EQ(a.towns[2], (TownRecord{"KANDY", "SRI LANKA", 0, 7.29f, 80.63f, 82.5f, 500}));
    EXPECT_EQ(a.towns[3], (TownRecord{"TROMSO", "NORWAY", 1, 69.65f, 18.96f, 15.0f, 10}));
    EXPECT_EQ(a.towns[4].name, "ST JOHNS");
    EXPECT_EQ(a.towns[5].name, "SPACES TWO");

    // Files that are no CSV to read: the atlas is left as it is.
    std::filesystem::create_directory("folder.csv");
    const auto before = platform::readWholeFile(atlasFileName);
    for (const auto& [path, said] : std::vector<std::pair<std::string, std::string>>{
             {"nothing.csv", "cannot read 'nothing.csv' (no such file or directory)"},
             {"folder.csv", "cannot read 'folder.csv' (it is a directory)"},
             {"/dev/zero", "cannot read '/dev/zero' (it is not a regular file)"},
         }) {
        const Outcome refused = atlas({"--import", path});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "lunovis atlas: " + said + "\n");
    }
    EXPECT_EQ(platform::readWholeFile(atlasFileName), before);
}

// A file saved with a byte-order mark imports as one without: its header is
// a header, its first town a town of that name.
TEST(AtlasImport, AByteOrderMarkIsLeftOut) {
    test::ScratchDirectory dir;
    std::ofstream("header.csv", std::ios::binary) << "\xEF\xBB\xBFName,Country,Lat,Lon,Zone,Height,Summer\r\n"
                                                     "Kandy,Sri Lanka,7.29,80.63,5.5,500,0\r\n";
    std::ofstream("town.csv", std::ios::binary) << "\xEF\xBB\xBFTromso,Norway,69.65,18.96,1,10,1\n";
    for (const char* file : {"header.csv", "town.csv"}) {
        const Outcome run = atlas({"--import", file, "--json"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("\"imported\":1,"), std::string::npos) << run.out;
    }
    const Atlas a = readBack();
    ASSERT_EQ(a.townCount, 3);
    EXPECT_EQ(a.towns[2].name, "KANDY");
    EXPECT_EQ(a.towns[3].name, "TROMSO");
}

// What a CSV holds never reaches the terminal raw, nor floods it.
TEST(AtlasImport, RejectedValuesAreQuotedSafely) {
    test::ScratchDirectory dir;
    {
        std::ofstream csv("towns.csv", std::ios::binary);
        csv << "\x1b[2JREDREDREDREDRED,X,1,2,0,0,0\n" << std::string(1 << 20, 'A') << ",X,1,2,0,0,0\n";
    }
    const Outcome run = atlas({"--import", "towns.csv"});
    EXPECT_EQ(run.status, 1);  // lines were rejected
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_NE(run.err.find("towns.csv:1: name '\\x1B[2JREDREDREDREDRED' is longer"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("towns.csv:2: name '" + std::string(quotedLength, 'A') + "...' is longer"),
              std::string::npos);
    EXPECT_LT(run.err.size(), 600u);
}

TEST(AtlasImport, NamesOfTheGazetteerAreWrittenAsTheAtlasHoldsThem) {
    test::ScratchDirectory dir;
    {
        std::ofstream csv("towns.csv");
        csv << "São Paulo,Brasil,-23.55,-46.64,-3,769,0\n"
               "N'Djamena,Tchad,12.11,15.04,1,299,0\n"
               "Zürich,Schweiz,47.37,8.55,1,429,1\n"
               "Москва,Россия,55.75,37.62,3,144,0\n";
    }
    const Outcome run = atlas({"--import", "towns.csv", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Atlas a = readBack();
    ASSERT_EQ(a.townCount, 5);
    EXPECT_EQ(a.towns[2].name, "SAO PAULO");
    EXPECT_EQ(a.towns[3].name, "NDJAMENA");
    EXPECT_EQ(a.towns[4].name, "ZURICH");
    EXPECT_EQ(a.towns[4].country, "SCHWEIZ");
    EXPECT_EQ(a.towns[5].name, "MOSKVA");
    EXPECT_EQ(a.towns[5].country, "ROSSIA");
}

TEST(AtlasImport, ADamagedAtlasKeepsItsCompleteTownsAndSaysSo) {
    test::ScratchDirectory dir;
    test::Rig rig;
    loadAtlas(rig.state);  // Greenwich
    ASSERT_TRUE(appendTown(rig.state, {"KANDY", "", 0, 7.29f, 80.63f, 82.5f, 500}));
    saveAtlas(rig.state);
    auto bytes = *platform::readWholeFile(atlasFileName);
    bytes[0] = 3;                                // the count says three towns
    bytes.resize(bytes.size() - 10);             // the second is cut short
    ASSERT_TRUE(platform::replaceFile(atlasFileName, bytes));
    {
        std::ofstream("one.csv") << "TROMSO,NORWAY,69.65,18.96,1,10,1\n";
    }
    const Outcome run = atlas({"--import", "one.csv", "--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "lunovis atlas: TOWNS.DAT is damaged; its 1 complete towns are kept\n");
    EXPECT_EQ(run.out, "{\"imported\":1,\"alreadyPresent\":0,\"atlasFull\":0,\"rejected\":0,\"towns\":2}\n");
    const Atlas a = readBack();
    ASSERT_EQ(a.townCount, 2);
    EXPECT_EQ(a.towns[1].name, "GREENWICH");
    EXPECT_EQ(a.towns[2].name, "TROMSO");
}

// An atlas that is missing and cannot be made takes nothing: the import
// fails and leaves no file.
TEST(AtlasImport, AnAtlasThatCannotBeCreatedTakesNothing) {
    test::ScratchDirectory dir;
    std::filesystem::create_symlink("missing/TOWNS.DAT", atlasFileName);  // a link to nowhere
    std::ofstream("one.csv") << "TROMSO,NORWAY,69.65,18.96,1,10,1\n";
    const Outcome run = atlas({"--import", "one.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lunovis atlas: TOWNS.DAT cannot be created\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

}  // namespace
}  // namespace lunovis
