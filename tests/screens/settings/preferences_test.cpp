#include "settings/preferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "platform/files.h"
#include "support/rig.h"
#include "support/unprivileged.h"

namespace lunovis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first-run file, field by field.
const Bytes factoryFile = {
    10, 'B', 'I', 'R', 'M', 'I', 'N', 'G', 'H', 'A', 'M', 0, 0, 0, 0, 0,  // defaultCity
    0xCF, 0x07,                                                          // year 1999
    3, 10, 4, 4,                                                         // months, ordinals
    6, 'S', 'u', 'n', 'd', 'a', 'y', 0, 0, 0,                            // summerStartWeekday
    6, 'S', 'u', 'n', 'd', 'a', 'y', 0, 0, 0,                            // summerEndWeekday
    0, 'C',                                                              // timeMode, monitorType
    0x84, 0x00, 0x00, 0x00, 0x00, 0x20,                                  // rgoChartAltitude 10.0
    0x84, 0x00, 0x00, 0x00, 0x00, 0x20,                                  // rgoMinAltitude 10.0
    10, 0,                                                               // reserved
    0x7E, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C,                                  // rgoMaxRelAzimuth 0.2
    8, 2, 2,                                                             // criterion, scan steps
    0xC4, 0xFF, 60, 0,                                                   // scan latitudes -60, 60
    1, 1, 0, 'A',                                                        // topocentric .. sunriseKind
    25, 0, 0xF2, 0x03,                                                   // temperature, pressure 1010
    0,                                                                   // yallopMoment
};

Bytes int16Bytes(int value) {
    const auto bits = static_cast<std::uint16_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)};
}

Bytes real48Bytes(double value) {
    const Real48Bytes bytes = encodeReal48(value);
    return {bytes.begin(), bytes.end()};
}

Bytes weekdayBytes(const std::string& text) {
    Bytes bytes(10, 0);
    bytes[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

Bytes asBytes(const PreferencesRecord& record) { return {record.begin(), record.end()}; }

Bytes fileBytes() { return platform::readWholeFile(preferencesFileName).value_or(Bytes{}); }

void writeFile(const Bytes& bytes) {
    std::ofstream out(preferencesFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using test::textAt;
using test::Wait;
using WatchedRig = test::Rig;

int backgroundAt(const platform::Console& con, int column, int row) { return con.cell(column, row).attr >> 4; }

void expectWarningBox(const Wait& wait, int column, const std::string& message) {
    EXPECT_EQ(wait.milliseconds, 3000);
    EXPECT_EQ(textAt(wait.screen, 20, 2, 9), "WARNING !");
    EXPECT_EQ(textAt(wait.screen, column, 3, message.size()), message);
    // The frame covers columns 1-47 and rows 1-4.
    EXPECT_EQ(textAt(wait.screen, 1, 1, 1), "\xB0");
    EXPECT_EQ(textAt(wait.screen, 47, 4, 2), "\xB0 ");
}

// Every stored field moved away from its factory value, within its range.
Preferences changedPreferences() {
    Preferences p = factoryPreferences();
    p.defaultCity = "MECCA";
    p.timeMode = 1;
    p.summerStartMonth = 4;
    p.summerStartOrdinal = 2;
    p.summerStartWeekday = "Saturday";
    p.summerEndMonth = 9;
    p.summerEndOrdinal = 15;
    p.summerEndWeekday = "Day";
    p.monitorType = 'B';
    p.rgoChartAltitude = 7.25;
    p.rgoMinAltitude = 12.5;
    p.reserved = 7;
    p.rgoMaxRelAzimuth = 0.001;
    p.criterion = 12;
    p.scanLongitudeStep = 5;
    p.scanLatitudeStep = 1;
    p.scanLatitudeMin = -90;
    p.scanLatitudeMax = 45;
    p.topocentric = 0;
    p.refraction = 0;
    p.mapType = 2;
    p.sunriseKind = 'T';
    p.temperature = 0;
    p.pressure = 2000;
    p.yallopMoment = 5;
    return p;
}

TEST(Preferences, FirstRunCreatesTheFactoryFile) {
    test::ScratchDirectory dir;
    WatchedRig rig;
    loadPreferences(rig.state);

    EXPECT_EQ(fileBytes(), factoryFile);

    ASSERT_EQ(rig.frontend.waits.size(), 2u);
    const std::string missing = "The file called DEFAULTS.LV is not present in the same directory...";
    EXPECT_EQ(rig.frontend.waits[0].milliseconds, 2000);
    EXPECT_EQ(textAt(rig.frontend.waits[0].screen, 1, 1, missing.size()), missing);
    EXPECT_EQ(textAt(rig.frontend.waits[0].screen, 1, 2, 22), std::string(22, ' '));
    EXPECT_EQ(rig.frontend.waits[1].milliseconds, 3000);
    EXPECT_EQ(textAt(rig.frontend.waits[1].screen, 1, 2, 22), "Creating a new file...");
    EXPECT_EQ(textAt(rig.frontend.waits[1].screen, 1, 3, 32), "New DEFAULTS.LV has been created");
    EXPECT_EQ(textAt(rig.machine.console, 1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(backgroundAt(rig.machine.console, 40, 12), platform::Blue);

    // The clock fills the working and default moments; the new file records
    // 1999 as its year, but the working year stays the clock's.
    const WorkingDateTime& w = rig.state.working;
    EXPECT_EQ(w.year, 2026);
    EXPECT_EQ(w.clockYear, 2026);
    EXPECT_EQ((std::array{w.month, w.day, w.hour, w.minute, w.second}), (std::array<std::int16_t, 5>{12, 22, 12, 30, 45}));
    EXPECT_EQ((std::array{w.defaultYear, w.defaultMonth, w.defaultDay, w.defaultHour, w.defaultMinute, w.defaultSecond}),
              (std::array<std::int16_t, 6>{2026, 12, 22, 12, 30, 45}));

    const Site& site = rig.state.site;
    EXPECT_EQ(site.name, "BIRMINGHAM");
    EXPECT_EQ(site.latitude, 52.5);
    EXPECT_EQ(site.longitude, roundToReal48(-1.9166666667));
    EXPECT_EQ(site.timeZone, 0.0);
    EXPECT_EQ(site.height, 236);
    EXPECT_EQ(site.observesSummerTime, 1);
}

TEST(Preferences, SavedSettingsAreReadBack) {
    test::ScratchDirectory dir;
    WatchedRig first("Y");
    loadPreferences(first.state);
    first.state.prefs = changedPreferences();
    savePreferences(first.state);
    const Bytes saved = fileBytes();
    ASSERT_EQ(saved.size(), 80u);
    EXPECT_EQ(Bytes(saved.begin() + 16, saved.begin() + 18), int16Bytes(2026));  // the clock's year

    WatchedRig second;
    loadPreferences(second.state);
    EXPECT_TRUE(second.frontend.waits.empty());
    EXPECT_EQ(asBytes(encodePreferences(second.state.prefs, 2026)), saved);
    EXPECT_EQ(second.state.prefs.rgoMaxRelAzimuth, roundToReal48(0.001));
    EXPECT_EQ(second.state.site.name, "MECCA");
    EXPECT_EQ(second.state.site.latitude, 52.5);  // the place itself waits for the place entry
    EXPECT_EQ(fileBytes(), saved);
}

// Two runs that save their settings in turn: each save keeps the settings
// the other saved since, but for those changed here, which are this run's.
TEST(Preferences, ASaveKeepsWhatAnotherRunSavedMeanwhile) {
    test::ScratchDirectory dir;
    writeFile(factoryFile);
    WatchedRig here("YYY"), there("YY");
    loadPreferences(here.state);
    loadPreferences(there.state);
    const auto saved = [] {
        Preferences prefs;
        EXPECT_TRUE(decodePreferences(std::span<const std::uint8_t, preferencesRecordSize>(fileBytes().data(), 80), prefs));
        return prefs;
    };

    there.state.prefs.criterion = 12;
    savePreferences(there.state);
    here.state.prefs.defaultCity = "MECCA";
    savePreferences(here.state);
    EXPECT_EQ(saved().criterion, 12);
    EXPECT_EQ(saved().defaultCity, "MECCA");

    // Saved again here: the other run's criterion is still not undone.
    here.state.prefs.temperature = 10;
    savePreferences(here.state);
    EXPECT_EQ(saved().criterion, 12);
    EXPECT_EQ(saved().temperature, 10);

    // A setting both changed is as the last save has it.
    there.state.prefs.temperature = 40;
    savePreferences(there.state);
    here.state.prefs.criterion = 3;
    savePreferences(here.state);
    const Preferences last = saved();
    EXPECT_EQ(last.criterion, 3);
    EXPECT_EQ(last.temperature, 40);
    EXPECT_EQ(last.defaultCity, "MECCA");
}

TEST(Preferences, ShortFileIsReportedAndLeftAlone) {
    const Bytes whole = asBytes(encodePreferences(changedPreferences(), 2026));
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{79}}) {
        SCOPED_TRACE(length);
        test::ScratchDirectory dir;
        const Bytes stored(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        writeFile(stored);
        WatchedRig rig;
        loadPreferences(rig.state);

        ASSERT_EQ(rig.frontend.waits.size(), 1u);
        expectWarningBox(rig.frontend.waits[0], 13, "DEFAULTS.LV is damaged");
        EXPECT_EQ(asBytes(encodePreferences(rig.state.prefs, 1999)), factoryFile);
        EXPECT_EQ(rig.state.site.name, "BIRMINGHAM");
        EXPECT_EQ(fileBytes(), stored);
        EXPECT_EQ(backgroundAt(rig.machine.console, 1, 1), platform::Blue);
    }
}

TEST(Preferences, OutOfRangeValuesTakeTheirFactoryValues) {
    struct Case {
        const char* what;
        std::size_t offset;
        Bytes stored;
        bool kept;
    };
    const Case cases[] = {
        {"start month 0", 18, {0}, false},
        {"end month 13", 19, {13}, false},
        {"weekday ordinal 5", 20, {5}, false},
        {"weekday ordinal 0 (last)", 20, {0}, true},
        {"day 0", 21, {0}, false},
        {"day 31", 21, {31}, true},
        {"day 32", 21, {32}, false},
        {"unknown weekday", 22, weekdayBytes("Funday"), false},
        {"weekday in lower case", 22, weekdayBytes("saturday"), false},
        {"empty weekday", 22, weekdayBytes(""), false},
        {"time mode 2", 42, {2}, false},
        {"monitor X", 43, {'X'}, false},
        {"chart altitude -100", 44, real48Bytes(-100), false},
        {"chart altitude 1E30", 44, real48Bytes(1E30), false},
        {"chart altitude 90", 44, real48Bytes(90), true},
        {"minimum altitude 0.5", 50, real48Bytes(0.5), false},
        {"minimum altitude 1", 50, real48Bytes(1), true},
        {"minimum altitude 25.5", 50, real48Bytes(25.5), false},
        {"reserved has no range", 56, int16Bytes(-5), true},
        {"relative azimuth 0.0009", 58, real48Bytes(0.0009), false},
        {"relative azimuth 30", 58, real48Bytes(30), true},
        {"relative azimuth 30.5", 58, real48Bytes(30.5), false},
        {"criterion 13", 64, {13}, false},
        {"criterion 0", 64, {0}, true},
        {"longitude step 0", 65, {0}, false},
        {"latitude step 6", 66, {6}, false},
        {"southern limit -91", 67, int16Bytes(-91), false},
        {"southern limit -29", 67, int16Bytes(-29), false},
        {"southern limit -30", 67, int16Bytes(-30), true},
        {"northern limit 29", 69, int16Bytes(29), false},
        {"northern limit 91", 69, int16Bytes(91), false},
        {"topocentric 2", 71, {2}, false},
        {"refraction 255", 72, {255}, false},
        {"map type 3", 73, {3}, false},
        {"sunrise kind as stored", 74, {'X'}, true},
        {"temperature -1", 75, int16Bytes(-1), false},
        {"temperature 51", 75, int16Bytes(51), false},
        {"pressure 499", 77, int16Bytes(499), false},
        {"pressure 2001", 77, int16Bytes(2001), false},
        {"Yallop moment 2", 79, {2}, false},
        {"Yallop moment 1", 79, {1}, true},
    };
    const Bytes base = asBytes(encodePreferences(changedPreferences(), 1999));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes record = base;
        std::copy(c.stored.begin(), c.stored.end(), record.begin() + static_cast<std::ptrdiff_t>(c.offset));
        Bytes expected = record;
        if (!c.kept) {
            const auto from = factoryFile.begin() + static_cast<std::ptrdiff_t>(c.offset);
            std::copy(from, from + static_cast<std::ptrdiff_t>(c.stored.size()),
                      expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
        }
        Preferences prefs;
        // A value outside its range is damage, which the start reports.
        EXPECT_EQ(decodePreferences(std::span<const std::uint8_t, preferencesRecordSize>(record.data(), preferencesRecordSize), prefs),
                  c.kept);
        EXPECT_EQ(asBytes(encodePreferences(prefs, 1999)), expected);
        test::ScratchDirectory dir;
        writeFile(record);
        WatchedRig rig;
        loadPreferences(rig.state);
        ASSERT_EQ(rig.frontend.waits.size(), c.kept ? 0u : 1u);
        if (!c.kept) expectWarningBox(rig.frontend.waits[0], 13, "DEFAULTS.LV is damaged");
        EXPECT_EQ(asBytes(encodePreferences(rig.state.prefs, 1999)), expected);
        EXPECT_EQ(fileBytes(), record);
    }

    // A day of the month that no longer fits once its "Day" field is replaced.
    Bytes record = base;
    const Bytes unknown = weekdayBytes("Funday");
    std::copy(unknown.begin(), unknown.end(), record.begin() + 32);
    Preferences prefs;
    decodePreferences(std::span<const std::uint8_t, preferencesRecordSize>(record.data(), preferencesRecordSize), prefs);
    EXPECT_EQ(prefs.summerEndWeekday, "Sunday");
    EXPECT_EQ(prefs.summerEndOrdinal, 4);
}

TEST(Preferences, TextsAreCutToTheirWidths) {
    Preferences prefs = changedPreferences();
    prefs.defaultCity = "ABCDEFGHIJKLMNOPQRST";
    const Bytes written = asBytes(encodePreferences(prefs, 1999));
    EXPECT_EQ(written[0], 15);
    EXPECT_EQ(std::string(written.begin() + 1, written.begin() + 16), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Bytes(written.begin() + 16, written.begin() + 18), int16Bytes(1999));

    Bytes record = written;
    record[0] = 200;           // a length beyond the field
    record[22] = 12;           // "Wednesday" and the bytes after it
    const Bytes wednesday = weekdayBytes("Wednesday");
    std::copy(wednesday.begin() + 1, wednesday.end(), record.begin() + 23);
    Preferences read;
    decodePreferences(std::span<const std::uint8_t, preferencesRecordSize>(record.data(), preferencesRecordSize), read);
    EXPECT_EQ(read.defaultCity, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(read.summerStartWeekday, "Wednesday");
}

// The ways a write can fail, with what the warning says: a folder that takes
// no new file (a check without root, which writes anyway), and a directory
// where the file should be.
struct WriteBlocker {
    const char* what;
    std::function<void()> block;
    bool unprivileged;
    int column;
    const char* message;
};

const WriteBlocker writeBlockers[] = {
    {"read-only folder", [] { chmod(".", 0555); }, true, 3, "Folder is read-only, DEFAULTS.LV not saved"},
    {"directory in the way",
     [] {
         std::filesystem::create_directory(preferencesFileName);
         std::ofstream(std::filesystem::path(preferencesFileName) / "keep") << "x";
     },
     false, 3, "DEFAULTS.LV is not a file, not replaced"},
};

// Runs the check as the blocker needs it.
void runBlocked(const WriteBlocker& blocker, const std::function<void()>& check) {
    test::ScratchDirectory dir;
    if (blocker.unprivileged)
        EXPECT_TRUE(test::runUnprivileged(check));
    else
        check();
    chmod(dir.path().c_str(), 0755);
}

TEST(Preferences, UnwritableFolderAtFirstRun) {
    runBlocked(writeBlockers[0], [] {
        writeBlockers[0].block();
        WatchedRig rig;
        loadPreferences(rig.state);
        ASSERT_EQ(rig.frontend.waits.size(), 2u);
        EXPECT_EQ(rig.frontend.waits[0].milliseconds, 2000);
        expectWarningBox(rig.frontend.waits[1], writeBlockers[0].column, writeBlockers[0].message);
        EXPECT_EQ(asBytes(encodePreferences(rig.state.prefs, 1999)), factoryFile);
        EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
    });
}

TEST(Preferences, UnwritableDiskWhenSaving) {
    for (const WriteBlocker& blocker : writeBlockers) {
        SCOPED_TRACE(blocker.what);
        runBlocked(blocker, [&] {
            blocker.block();
            WatchedRig rig("Y");
            rig.state.prefs = changedPreferences();
            savePreferences(rig.state);
            ASSERT_EQ(rig.frontend.waits.size(), 1u);
            expectWarningBox(rig.frontend.waits[0], blocker.column, blocker.message);
            EXPECT_EQ(rig.state.prefs.defaultCity, "MECCA");
            EXPECT_FALSE(std::filesystem::is_regular_file(preferencesFileName));
        });
    }
}

// A file that is there but cannot be read (no read permission, checked
// without root; a directory) is warned of, the factory values are used, and
// neither the start nor a save replaces it.
TEST(Preferences, AFileThatCannotBeReadIsLeftAsItIs) {
    const Bytes stored = asBytes(encodePreferences(changedPreferences(), 2020));
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "a directory" : "no read permission");
        test::ScratchDirectory dir;
        const auto check = [&] {
            if (directory) {
                std::filesystem::create_directory(preferencesFileName);
            } else {
                ASSERT_TRUE(platform::replaceFile(preferencesFileName, stored));
                chmod(preferencesFileName, 0200);
            }
            WatchedRig rig("Y");
            loadPreferences(rig.state);
            ASSERT_EQ(rig.frontend.waits.size(), 1u);
            expectWarningBox(rig.frontend.waits[0], 11, "DEFAULTS.LV cannot be read");
            EXPECT_EQ(asBytes(encodePreferences(rig.state.prefs, 1999)), factoryFile);
            savePreferences(rig.state);
            ASSERT_EQ(rig.frontend.waits.size(), 2u);
            expectWarningBox(rig.frontend.waits[1], 3,
                             directory ? "DEFAULTS.LV is not a file, not replaced" : "DEFAULTS.LV cannot be read, not replaced");
        };
        if (directory) {
            check();
            EXPECT_TRUE(std::filesystem::is_directory(preferencesFileName));
        } else {
            EXPECT_TRUE(test::runUnprivileged(check));
            chmod(preferencesFileName, 0600);
            EXPECT_EQ(platform::readWholeFile(preferencesFileName), stored);
        }
    }
}

TEST(Preferences, SaveWritesOnlyOnYes) {
    struct Case {
        const char* script;
        bool writes;
    };
    const Case cases[] = {
        {"Y", true}, {"y", true}, {"N", false}, {"{ESC}", false}, {"{ENTER}Y", true}, {"{ENTER}N", false},
    };
    const Bytes previous(120, 0xAA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        test::ScratchDirectory dir;
        writeFile(previous);
        WatchedRig rig(c.script);
        rig.state.prefs = changedPreferences();
        rig.state.working.year = 1999;
        rig.state.working.clockYear = 2031;
        savePreferences(rig.state);

        EXPECT_EQ(rig.frontend.keysLeft(), 0u);  // ENTER alone did not end the question
        EXPECT_EQ(fileBytes(), c.writes ? asBytes(encodePreferences(changedPreferences(), 2031)) : previous);
        EXPECT_EQ(rig.state.prefs.defaultCity, "MECCA");
        EXPECT_TRUE(rig.frontend.waits.empty());
    }
}

TEST(Preferences, SaveDialogLayout) {
    test::ScratchDirectory dir;
    WatchedRig rig("N");
    savePreferences(rig.state);
    const platform::Console& con = rig.machine.console;
    EXPECT_EQ(textAt(con, 22, 5, 36), "SAVE THESE DEFAULTS TO DISK (Y/N) ? ");
    EXPECT_EQ(backgroundAt(con, 20, 3), platform::Magenta);
    EXPECT_EQ(backgroundAt(con, 62, 7), platform::Magenta);
    EXPECT_EQ(backgroundAt(con, 64, 5), platform::Black);  // the shadow
    EXPECT_EQ(backgroundAt(con, 30, 8), platform::Black);
    EXPECT_EQ(backgroundAt(con, 10, 12), platform::Blue);
}

// The summer-time rule of the preferences, with the place keeping summer time.
struct Rule {
    std::string startWeekday;
    int startOrdinal, startMonth;
    std::string endWeekday;
    int endOrdinal, endMonth;
};

const Rule factoryRule = {"Sunday", 4, 3, "Sunday", 4, 10};

void setRule(State& state, const Rule& rule) {
    applyFactoryDefaults(state);
    Preferences& p = state.prefs;
    p.summerStartWeekday = rule.startWeekday;
    p.summerStartOrdinal = static_cast<std::uint8_t>(rule.startOrdinal);
    p.summerStartMonth = static_cast<std::uint8_t>(rule.startMonth);
    p.summerEndWeekday = rule.endWeekday;
    p.summerEndOrdinal = static_cast<std::uint8_t>(rule.endOrdinal);
    p.summerEndMonth = static_cast<std::uint8_t>(rule.endMonth);
}

TEST(SummerTime, ActiveBetweenTheRuleDays) {
    const Rule southern = {"Sunday", 0, 10, "Sunday", 0, 3};
    const Rule fixedDays = {"Day", 15, 4, "Day", 15, 9};
    const Rule sameMonth = {"Day", 5, 6, "Day", 20, 6};
    struct Case {
        const char* what;
        Rule rule;
        int month, day;
        int active;
    };
    const Case cases[] = {
        {"before the start month", factoryRule, 2, 10, 0},
        {"day before the fourth Sunday of March", factoryRule, 3, 27, 0},
        {"fourth Sunday of March", factoryRule, 3, 28, 1},
        {"summer", factoryRule, 7, 15, 1},
        {"day before the fourth Sunday of October", factoryRule, 10, 23, 1},
        {"fourth Sunday of October", factoryRule, 10, 24, 0},
        {"after the end month", factoryRule, 12, 1, 0},
        {"southern January", southern, 1, 15, 1},
        {"southern July", southern, 7, 15, 0},
        {"southern November", southern, 11, 15, 1},
        {"southern last Sunday of October", southern, 10, 31, 1},
        {"southern day before the last Sunday of March", southern, 3, 27, 1},
        {"southern last Sunday of March", southern, 3, 28, 0},
        {"fixed day 14", fixedDays, 4, 14, 0},
        {"fixed day 15", fixedDays, 4, 15, 1},
        {"fixed end day 15", fixedDays, 9, 15, 0},
        {"same month: only the end day counts", sameMonth, 6, 4, 1},
        {"same month before the end", sameMonth, 6, 19, 1},
        {"same month end", sameMonth, 6, 20, 0},
        {"same month, another month", sameMonth, 7, 1, 0},
    };
    WatchedRig rig;
    rig.state.working.year = 1999;  // the rule days of that year
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRule(rig.state, c.rule);
        rig.state.working.day = static_cast<std::int16_t>(c.day);
        updateSummerTime(rig.state, c.month);
        EXPECT_EQ(rig.state.prefs.summerTimeActive, c.active);
    }
    setRule(rig.state, factoryRule);
    updateSummerTime(rig.state, 7);
    EXPECT_EQ(rig.state.prefs.summerStartDay, 28);
    EXPECT_EQ(rig.state.prefs.summerEndDay, 24);
}

TEST(SummerTime, NeverActiveInUniversalTimeOrWhereNotObserved) {
    WatchedRig rig;
    setRule(rig.state, factoryRule);
    rig.state.working.day = 15;
    rig.state.prefs.summerTimeActive = 1;
    rig.state.prefs.timeMode = 1;
    updateSummerTime(rig.state, 7);
    EXPECT_EQ(rig.state.prefs.summerTimeActive, 0);

    rig.state.prefs.summerTimeActive = 1;
    rig.state.prefs.timeMode = 0;
    rig.state.site.observesSummerTime = 0;
    updateSummerTime(rig.state, 7);
    EXPECT_EQ(rig.state.prefs.summerTimeActive, 0);
}

TEST(SummerTime, RuleDays) {
    struct Case {
        const char* weekday;
        int ordinal, month, year;
        int day;
    };
    const Case cases[] = {
        {"Sunday", 4, 3, 1999, 28},  {"Sunday", 4, 10, 1999, 24}, {"Sunday", 0, 10, 1999, 31},
        {"Monday", 1, 2, 2000, 7},   {"Friday", 2, 1, 1999, 8},   {"Saturday", 3, 5, 1999, 15},
        {"Tuesday", 0, 2, 2000, 29}, {"Tuesday", 0, 2, 1999, 23}, {"Day", 15, 4, 1999, 15},
        {"Sunday", 5, 3, 1999, 0},   {"Funday", 1, 3, 1999, 0},   {"Funday", 0, 3, 1999, 0},
    };
    WatchedRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weekday) + " " + std::to_string(c.ordinal) + " " + std::to_string(c.month) + " " +
                     std::to_string(c.year));
        rig.state.working.year = static_cast<std::int16_t>(c.year);
        EXPECT_EQ(ruleDay(rig.state, c.weekday, c.ordinal, c.month), c.day);
    }
}

TEST(SummerTime, DaysInMonth) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{1999, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2004, 2, 29},
                          {1999, 4, 30}, {1999, 11, 30}, {1999, 1, 31}, {1999, 12, 31}};
    WatchedRig rig;
    for (const Case& c : cases) {
        rig.state.working.year = static_cast<std::int16_t>(c.year);
        EXPECT_EQ(daysInMonth(rig.state, c.month), c.days) << c.year << "-" << c.month;
    }
}

}  // namespace
}  // namespace lunovis
