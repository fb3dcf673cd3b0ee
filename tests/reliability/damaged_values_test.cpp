// Stored values that the program never writes, as a damaged or foreign file
// may hold them, taken through every screen of the main menu: each is read
// as its factory value (an atlas above 1000 towns as its first 1000 with a
// warning, and no edit of a file of more), and every screen runs to its end and back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "app/mainmenu.h"
#include "support/atlas_file.h"
#include "support/command_run.h"
#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

// The headless frontend that also keeps the screen shown at every key read.
class ScreenRecordingFrontend : public test::WaitRecordingFrontend {
public:
    using WaitRecordingFrontend::WaitRecordingFrontend;
    platform::Key waitKey(const platform::Machine& machine) override {
        screens.push_back(machine.console.screenText());
        return WaitRecordingFrontend::waitKey(machine);
    }
    std::vector<std::string> screens;
};

// A visit to every screen of the menu: the place (the default city, in the
// atlas) and the moment as offered, each screen's main view with a key or
// two of its own, and the way back; then the program ends.
const std::string enter = "{ENTER}";
const std::string moment = enter + enter + enter + enter + enter + enter;  // year .. second as offered
const std::string tour = "{SPACE}"
                         "1" + enter + moment + enter + enter + enter + "{ESC}"   // summary, pages 1-4
                         "2" + enter + moment + enter + "C{SPACE}"                 // star chart, magnitude 5
                         "3" + enter + moment + enter + "V{SPACE}"                 // local sky, both views
                         "4" + enter + moment + "CG{SPACE}"                        // close-up with craters and grid
                         "5" + enter + enter + enter + "1{NOW}MG{SPACE}"           // global scan stopped at once
                         "6" + enter + "{ESC}"                                     // eclipses of the year offered
                         "71ZZ{ENTER}{ESC}{SPACE}4{SPACE}X"                        // atlas: add, view
                         "8{ESC}9{ESC}X";                                          // both preference screens; exit

TownRecord town(const std::string& name, float latitude, float longitude) {
    return {name, "ENGLAND", 1, latitude, longitude, 0, 100};
}

std::vector<TownRecord> birminghamAndGreenwich() {
    return {town("BIRMINGHAM", 52.5f, -1.9166666f), town("GREENWICH", 51.5333333f, 0)};
}

// The factory preferences file with one change.
template <typename Change>
void writePreferences(Change change) {
    PreferencesRecord record = encodePreferences(factoryPreferences(), 2026);
    change(record);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, record));
}

void putText(PreferencesRecord& record, std::size_t at, const std::string& text) {
    record[at] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

struct TourResult {
    Preferences prefs;             // as the program held them at the end
    std::vector<std::string> screens;
    std::vector<test::Wait> waits;
    bool endedAtExit = false;      // the program went through the closing screen
    int menus = 0;                 // main menus shown
};

TourResult runTour() {
    for (const char* name : {"STARDATA.DAT", "BRIGHTST.DAT", "consteln.dat", "worldmap.dat", "moonface.dat", "magmodel.dat"})
        std::filesystem::copy_file(test::dataFile(name), name, std::filesystem::copy_options::overwrite_existing);
    ScreenRecordingFrontend frontend(test::keys(tour));
    platform::Machine machine(frontend, platform::Clock({2026, 3, 20, 19, 0, 0, 0}));
    State state(machine);
    TourResult result;
    try {
        runProgram(state);
        result.endedAtExit = frontend.keysLeft() == 0;
    } catch (const platform::EndOfInput&) {
    }
    result.prefs = state.prefs;
    result.screens = frontend.screens;
    result.waits = frontend.waits;
    result.menus = static_cast<int>(std::count_if(result.screens.begin(), result.screens.end(), [](const std::string& s) {
        return s.find("M A I N   M E N U") != std::string::npos && s.find("Use cursor keys or 1-9") != std::string::npos;
    }));
    return result;
}

bool anyScreenShows(const std::vector<std::string>& screens, const std::string& text) {
    return std::any_of(screens.begin(), screens.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

bool anyWaitShows(const std::vector<test::Wait>& waits, const std::string& text) {
    return std::any_of(waits.begin(), waits.end(), [&](const test::Wait& w) {
        for (int row = 1; row <= platform::Console::rows; ++row)
            if (test::textAt(w.screen, 1, row, platform::Console::columns).find(text) != std::string::npos) return true;
        return false;
    });
}

// Offsets of the record.
constexpr std::size_t startWeekdayAt = 22, endWeekdayAt = 32, timeModeAt = 42, criterionAt = 64, mapTypeAt = 73,
                      yallopMomentAt = 79;

struct PreferencesCase {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    std::uint8_t criterion;  // written with it: 12 makes the Yallop moment count
    const char* shown;       // on the preference screens, the factory value
};

TEST(DamagedValues, StoredPreferencesOutsideTheirRangesActAsTheFactoryValuesOnEveryScreen) {
    const PreferencesCase cases[] = {
        {"criterion 13", criterionAt, 13, 13, "Visibility Criterion:  8 (Ilyas_C"},
        {"criterion 200", criterionAt, 200, 200, "Visibility Criterion:  8 (Ilyas_C"},
        // The scan's M moves the map type on by one, from the factory full-screen map.
        {"map type 3", mapTypeAt, 3, 8, "Map Type: Split screen flat map"},
        {"map type 255", mapTypeAt, 255, 8, "Map Type: Split screen flat map"},
        {"time mode 2", timeModeAt, 2, 8, "Mode of time entry/display: Local Civil Time (LT)"},
        {"Yallop moment 2", yallopMomentAt, 2, 12, "[applied at sunset]"},
        {"Yallop moment 4", yallopMomentAt, 4, 12, "[applied at sunset]"},
        {"Yallop moment 255", yallopMomentAt, 255, 12, "[applied at sunset]"},
    };
    for (const PreferencesCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDirectory dir;
        ASSERT_TRUE(test::writeAtlasFile(birminghamAndGreenwich()));
        writePreferences([&](PreferencesRecord& record) {
            record[criterionAt] = c.criterion;
            record[c.at] = c.value;
        });
        const TourResult result = runTour();
        EXPECT_TRUE(result.endedAtExit);
        EXPECT_EQ(result.menus, 10);  // at the start and after each of the nine screens
        EXPECT_TRUE(anyScreenShows(result.screens, c.shown));
        EXPECT_LE(result.prefs.criterion, 12);
        EXPECT_LE(result.prefs.mapType, 2);
        EXPECT_LE(result.prefs.timeMode, 1);
        EXPECT_TRUE(result.prefs.yallopMoment == 0 || result.prefs.yallopMoment == 1 || result.prefs.yallopMoment == 5);
    }
}

TEST(DamagedValues, AnUnknownWeekdayTextIsTheFactorySunday) {
    for (const std::size_t at : {startWeekdayAt, endWeekdayAt}) {
        for (const char* text : {"Funday", "", "sunday", "Day\x01"}) {
            SCOPED_TRACE(std::to_string(at) + " " + text);
            test::ScratchDirectory dir;
            ASSERT_TRUE(test::writeAtlasFile(birminghamAndGreenwich()));
            writePreferences([&](PreferencesRecord& record) { putText(record, at, text); });
            const TourResult result = runTour();
            EXPECT_TRUE(result.endedAtExit);
            EXPECT_EQ(result.menus, 10);
            EXPECT_EQ(at == startWeekdayAt ? result.prefs.summerStartWeekday : result.prefs.summerEndWeekday, "Sunday");
            EXPECT_TRUE(anyScreenShows(result.screens, "Summer Time, if present, begins on fourth Sunday of month 3"));
            EXPECT_TRUE(anyScreenShows(result.screens, "ends on fourth Sunday of month 10"));
        }
    }
}

TEST(DamagedValues, AnAtlasCountAbove1000GivesTheFirst1000TownsAWarningAndNoEdit) {
    std::vector<TownRecord> towns{town("BIRMINGHAM", 52.5f, -1.9166666f)};
    for (int i = 1; towns.size() < 1001; ++i) {
        std::string name = "TOWN ";
        for (int n = i; n > 0; n /= 26) name += static_cast<char>('A' + n % 26);
        towns.push_back(town(name, static_cast<float>(i % 90), static_cast<float>(i % 180)));
    }
    struct CountCase {
        std::int16_t count;
        std::size_t records;
    };
    for (const CountCase c : {CountCase{1001, 1001}, CountCase{32767, 1001}, CountCase{1500, 3}}) {
        SCOPED_TRACE(c.count);
        test::ScratchDirectory dir;
        ASSERT_TRUE(test::writeAtlasFile(
            std::vector<TownRecord>(towns.begin(), towns.begin() + static_cast<std::ptrdiff_t>(c.records)), c.count));
        const auto before = platform::readWholeFile(atlasFileName);
        const TourResult result = runTour();
        EXPECT_TRUE(result.endedAtExit);
        EXPECT_EQ(result.menus, 10);
        EXPECT_TRUE(anyWaitShows(result.waits, "TOWNS.DAT is damaged"));
        // Over 1000 towns cannot all be kept, so the file is not edited at all.
        EXPECT_EQ(anyWaitShows(result.waits, "Over 1000 towns in TOWNS.DAT: nothing is saved"), c.records > 1000);
        EXPECT_TRUE(anyScreenShows(result.screens, "BIRMINGHAM 52:30N 1:55W"));  // the summary found the place
        EXPECT_EQ(platform::readWholeFile(atlasFileName), before);  // nothing was saved, nothing lost
    }
}

std::vector<std::uint8_t> randomBytes(unsigned seed, std::size_t n) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(generator));
    return bytes;
}

// A preferences file of noise is damaged however its bytes fall, and is
// warned of by the commands and the start alike, which go on with the factory
// city; a good record with more after it is read no further than the record.
TEST(DamagedValues, APreferencesFileOfRandomBytesIsDamaged) {
    struct Case {
        std::string what;
        std::vector<std::uint8_t> bytes;
        bool damaged;
        const char* city;       // the default city of the commands
        const char* startCity;  // the interactive start's, where a field alone tells (else nullptr)
    };
    std::vector<Case> cases;
    for (const unsigned seed : {1u, 2u, 3u, 28u, 1999u})
        cases.push_back({"random bytes, seed " + std::to_string(seed), randomBytes(seed, preferencesRecordSize), true,
                         "BIRMINGHAM", nullptr});
    Preferences greenwich = factoryPreferences();
    greenwich.defaultCity = "GREENWICH";
    greenwich.sunriseKind = 'T';
    const PreferencesRecord record = encodePreferences(greenwich, 2026);
    std::vector<std::uint8_t> longer(record.begin(), record.end());
    const std::vector<std::uint8_t> noise = randomBytes(7, 100000);
    longer.insert(longer.end(), noise.begin(), noise.end());
    cases.push_back({"a good record and noise after it", longer, false, "GREENWICH", "GREENWICH"});
    PreferencesRecord controlCity = record;
    controlCity[1] = '\x07';  // a city of bytes that no entry writes
    cases.push_back({"a control character in the city", {controlCity.begin(), controlCity.end()}, true, "BIRMINGHAM",
                     "BIRMINGHAM"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDirectory dir;
        ASSERT_TRUE(test::writeAtlasFile(birminghamAndGreenwich()));
        ASSERT_TRUE(platform::replaceFile(preferencesFileName, c.bytes));
        const test::Outcome summary = test::command({"summary", "--date", "2024-06-07", "--json"});
        EXPECT_EQ(summary.status, 0) << summary.err;
        EXPECT_EQ(summary.err, c.damaged ? "lunovis: DEFAULTS.LV is damaged; the factory preferences are used\n" : "");
        EXPECT_NE(summary.out.find(std::string("{\"place\":{\"name\":\"") + c.city + "\""), std::string::npos);
        // The factory sunset when damaged, the file's otherwise.
        EXPECT_NE(summary.out.find(c.damaged ? "\"sunriseKind\":\"apparent\"" : "\"sunriseKind\":\"geometric\""),
                  std::string::npos);

        test::Rig start;
        loadPreferences(start.state);
        EXPECT_EQ(anyWaitShows(start.frontend.waits, "DEFAULTS.LV is damaged"), c.damaged);
        // The interactive start mends the fields out of their ranges one by
        // one: a city of code-page letters is kept as a city.
        if (c.startCity) {
            EXPECT_EQ(start.state.site.name, c.startCity);
        }
        EXPECT_EQ(platform::readWholeFile(preferencesFileName), c.bytes);
    }
}

}  // namespace
}  // namespace lunovis
