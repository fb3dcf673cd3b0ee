#include "settings/preferences.h"

#include <algorithm>
#include <string_view>

#include "program/state.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "base/calendar.h"
#include "settings/datetime_entry.h"
#include "ui/dialogs.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;

// Field offsets and text widths (length byte included) of the record.
constexpr std::size_t cityAt = 0, cityWidth = 16;
constexpr std::size_t yearAt = 16;
constexpr std::size_t startMonthAt = 18, endMonthAt = 19, startOrdinalAt = 20, endOrdinalAt = 21;
constexpr std::size_t startWeekdayAt = 22, endWeekdayAt = 32, weekdayWidth = 10;
constexpr std::size_t timeModeAt = 42, monitorTypeAt = 43;
constexpr std::size_t chartAltitudeAt = 44, minAltitudeAt = 50, reservedAt = 56, maxRelAzimuthAt = 58;
constexpr std::size_t criterionAt = 64, longitudeStepAt = 65, latitudeStepAt = 66;
constexpr std::size_t latitudeMinAt = 67, latitudeMaxAt = 69;
constexpr std::size_t topocentricAt = 71, refractionAt = 72, mapTypeAt = 73, sunriseKindAt = 74;
constexpr std::size_t temperatureAt = 75, pressureAt = 77, yallopMomentAt = 79;

// Where each field begins, in order, and where the record ends.
constexpr std::size_t fieldStarts[] = {cityAt, yearAt, startMonthAt, endMonthAt, startOrdinalAt, endOrdinalAt,
                                       startWeekdayAt, endWeekdayAt, timeModeAt, monitorTypeAt, chartAltitudeAt,
                                       minAltitudeAt, reservedAt, maxRelAzimuthAt, criterionAt, longitudeStepAt,
                                       latitudeStepAt, latitudeMinAt, latitudeMaxAt, topocentricAt, refractionAt,
                                       mapTypeAt, sunriseKindAt, temperatureAt, pressureAt, yallopMomentAt,
                                       preferencesRecordSize};

constexpr std::string_view fixedDay = ruleWeekdays[0];

void putText(PreferencesRecord& record, std::size_t at, std::size_t width, const std::string& text) {
    const std::size_t length = std::min(text.size(), width - 1);
    record[at] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

void putInt16(PreferencesRecord& record, std::size_t at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[at] = static_cast<std::uint8_t>(bits);
    record[at + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void putReal48(PreferencesRecord& record, std::size_t at, double value) {
    const Real48Bytes bytes = encodeReal48(value);
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

using RecordView = std::span<const std::uint8_t, preferencesRecordSize>;

std::string getText(RecordView record, std::size_t at, std::size_t width) {
    const std::size_t length = std::min<std::size_t>(record[at], width - 1);
    return {record.begin() + static_cast<std::ptrdiff_t>(at + 1),
            record.begin() + static_cast<std::ptrdiff_t>(at + 1 + length)};
}

std::int16_t getInt16(RecordView record, std::size_t at) {
    return static_cast<std::int16_t>(record[at] | (record[at + 1] << 8));
}

double getReal48(RecordView record, std::size_t at) { return decodeReal48(record.subspan(at).first<6>()); }

// Stored values brought within their ranges: the value when it lies in
// lo..hi (or is fine), otherwise the factory value; remembers whether any
// was outside.
struct RangeCheck {
    bool allWithin = true;
    template <typename T>
    T operator()(T value, double lo, double hi, T factory) {
        return pick(value >= lo && value <= hi, value, factory);
    }
    template <typename T>
    T pick(bool fine, T value, T factory) {
        allWithin = allWithin && fine;
        return fine ? value : factory;
    }
};

// A city name as the program writes it: characters of the code page (an
// atlas town's letters such as the 0xA0 of "BOGOT\xA0" included), no
// control bytes.
bool isCityText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    });
}

bool isRuleWeekday(const std::string& text) {
    return std::find(ruleWeekdays.begin(), ruleWeekdays.end(), text) != ruleWeekdays.end();
}

// An ordinal fits its weekday field: the day of the month for "Day", else 0-4.
std::uint8_t checkedOrdinal(RangeCheck& within, std::uint8_t ordinal, const std::string& weekday,
                            std::uint8_t factory) {
    return weekday == fixedDay ? within(ordinal, 1, 31, factory) : within(ordinal, 0, 4, factory);
}

// The red warning box at the top left of the screen; leaves the full-screen
// window in force.
void showWarningBox(State& state, int messageColumn, std::string_view message) {
    drawBox(state, 1, 1, 46, 3, 'r');
    state.con.gotoXY(20, 2);
    state.con.write("WARNING !");
    state.con.gotoXY(messageColumn, 3);
    state.con.write(message);
}

// The warning of a write that failed: its reason when there is one in
// words, else "Unable to write to disk".
void showWriteFailure(State& state, platform::WriteError error) {
    const std::string reason = platform::writeErrorText(error, preferencesFileName);
    showWarningBox(state, reason.empty() ? 12 : 3, reason.empty() ? "Unable to write to disk" : reason);
}

using RecordBytes = std::span<const std::uint8_t>;

// The record to save when the file holds theirs: each field as ours has it
// where that differs from base (a setting changed here since base was read
// or saved), else as theirs has it (kept, or changed by another program).
PreferencesRecord mergeRecords(const PreferencesRecord& ours, RecordBytes base, RecordBytes theirs) {
    PreferencesRecord merged = ours;
    for (std::size_t f = 0; f + 1 < std::size(fieldStarts); ++f) {
        const auto from = static_cast<std::ptrdiff_t>(fieldStarts[f]);
        const auto to = static_cast<std::ptrdiff_t>(fieldStarts[f + 1]);
        if (std::equal(ours.begin() + from, ours.begin() + to, base.begin() + from))
            std::copy(theirs.begin() + from, theirs.begin() + to, merged.begin() + from);
    }
    return merged;
}

// Writes the record under the file's lock (see platform::FileLock), merged
// onto a whole file that another program saved since base (see mergeRecords).
platform::WriteResult writePreferencesFile(const PreferencesRecord& ours, RecordBytes base) {
    const platform::FileLock lock(preferencesFileName);
    if (lock.busy()) return {platform::WriteError::Busy};
    const platform::FileContents now = platform::readFile(preferencesFileName, preferencesRecordSize);
    Preferences theirs;
    const bool whole = now.status == platform::FileStatus::Read && now.bytes.size() == preferencesRecordSize &&
                       base.size() == preferencesRecordSize &&
                       decodePreferences(RecordBytes(now.bytes).first<preferencesRecordSize>(), theirs);
    return platform::replaceFile(preferencesFileName, whole ? mergeRecords(ours, base, now.bytes) : ours);
}

// The new file of the first run, under the file's lock, unless another
// program has made one since it was found missing, which then stays.
platform::WriteResult createPreferencesFile(const PreferencesRecord& record) {
    const platform::FileLock lock(preferencesFileName);
    if (lock.busy()) return {platform::WriteError::Busy};
    if (platform::readFile(preferencesFileName, 0).status != platform::FileStatus::Missing) return {};
    return platform::replaceFile(preferencesFileName, record);
}

}  // namespace

PreferencesRecord encodePreferences(const Preferences& prefs, std::int16_t year) {
    PreferencesRecord record{};
    putText(record, cityAt, cityWidth, prefs.defaultCity);
    putInt16(record, yearAt, year);
    record[startMonthAt] = prefs.summerStartMonth;
    record[endMonthAt] = prefs.summerEndMonth;
    record[startOrdinalAt] = prefs.summerStartOrdinal;
    record[endOrdinalAt] = prefs.summerEndOrdinal;
    putText(record, startWeekdayAt, weekdayWidth, prefs.summerStartWeekday);
    putText(record, endWeekdayAt, weekdayWidth, prefs.summerEndWeekday);
    record[timeModeAt] = prefs.timeMode;
    record[monitorTypeAt] = static_cast<std::uint8_t>(prefs.monitorType);
    putReal48(record, chartAltitudeAt, prefs.rgoChartAltitude);
    putReal48(record, minAltitudeAt, prefs.rgoMinAltitude);
    putInt16(record, reservedAt, prefs.reserved);
    putReal48(record, maxRelAzimuthAt, prefs.rgoMaxRelAzimuth);
    record[criterionAt] = prefs.criterion;
    record[longitudeStepAt] = prefs.scanLongitudeStep;
    record[latitudeStepAt] = prefs.scanLatitudeStep;
    putInt16(record, latitudeMinAt, prefs.scanLatitudeMin);
    putInt16(record, latitudeMaxAt, prefs.scanLatitudeMax);
    record[topocentricAt] = prefs.topocentric;
    record[refractionAt] = prefs.refraction;
    record[mapTypeAt] = static_cast<std::uint8_t>(prefs.mapType);
    record[sunriseKindAt] = static_cast<std::uint8_t>(prefs.sunriseKind);
    putInt16(record, temperatureAt, prefs.temperature);
    putInt16(record, pressureAt, prefs.pressure);
    record[yallopMomentAt] = prefs.yallopMoment;
    return record;
}

bool decodePreferences(std::span<const std::uint8_t, preferencesRecordSize> record, Preferences& prefs) {
    const Preferences factory = factoryPreferences();
    RangeCheck within;

    const std::string city = getText(record, cityAt, cityWidth);
    prefs.defaultCity = within.pick(isCityText(city), city, factory.defaultCity);
    prefs.summerStartMonth = within(record[startMonthAt], 1, 12, factory.summerStartMonth);
    prefs.summerEndMonth = within(record[endMonthAt], 1, 12, factory.summerEndMonth);
    const std::string startWeekday = getText(record, startWeekdayAt, weekdayWidth);
    const std::string endWeekday = getText(record, endWeekdayAt, weekdayWidth);
    prefs.summerStartWeekday = within.pick(isRuleWeekday(startWeekday), startWeekday, factory.summerStartWeekday);
    prefs.summerEndWeekday = within.pick(isRuleWeekday(endWeekday), endWeekday, factory.summerEndWeekday);
    prefs.summerStartOrdinal =
        checkedOrdinal(within, record[startOrdinalAt], prefs.summerStartWeekday, factory.summerStartOrdinal);
    prefs.summerEndOrdinal =
        checkedOrdinal(within, record[endOrdinalAt], prefs.summerEndWeekday, factory.summerEndOrdinal);
    prefs.timeMode = within(record[timeModeAt], 0, 1, factory.timeMode);
    const auto monitor = static_cast<char>(record[monitorTypeAt]);
    prefs.monitorType = within.pick(monitor == 'C' || monitor == 'B', monitor, factory.monitorType);
    // No screen sets the chart altitude; an altitude is what the chart can mark.
    prefs.rgoChartAltitude = within(getReal48(record, chartAltitudeAt), 0, 90, static_cast<double>(factory.rgoChartAltitude));
    prefs.rgoMinAltitude = within(getReal48(record, minAltitudeAt), 1, 25, static_cast<double>(factory.rgoMinAltitude));
    prefs.reserved = getInt16(record, reservedAt);
    // The lower limit as a Real48 holds it, so that a stored 0.001 passes.
    prefs.rgoMaxRelAzimuth =
        within(getReal48(record, maxRelAzimuthAt), roundToReal48(0.001), 30, static_cast<double>(factory.rgoMaxRelAzimuth));
    prefs.criterion = within(record[criterionAt], 0, 12, factory.criterion);
    prefs.scanLongitudeStep = within(record[longitudeStepAt], 1, 5, factory.scanLongitudeStep);
    prefs.scanLatitudeStep = within(record[latitudeStepAt], 1, 5, factory.scanLatitudeStep);
    prefs.scanLatitudeMin = within(getInt16(record, latitudeMinAt), -90, -30, factory.scanLatitudeMin);
    prefs.scanLatitudeMax = within(getInt16(record, latitudeMaxAt), 30, 90, factory.scanLatitudeMax);
    prefs.topocentric = within(record[topocentricAt], 0, 1, factory.topocentric);
    prefs.refraction = within(record[refractionAt], 0, 1, factory.refraction);
    prefs.mapType = within(static_cast<std::int16_t>(record[mapTypeAt]), 0, 2, factory.mapType);
    prefs.sunriseKind = static_cast<char>(record[sunriseKindAt]);
    prefs.temperature = within(getInt16(record, temperatureAt), 0, 50, factory.temperature);
    prefs.pressure = within(getInt16(record, pressureAt), 500, 2000, factory.pressure);
    const std::uint8_t moment = record[yallopMomentAt];
    prefs.yallopMoment = within.pick(moment == 0 || moment == 1 || moment == 5, moment, factory.yallopMoment);
    return within.allWithin;
}

// The year a new preferences file records as its year of writing.  It is
// only written: the working year stays the clock's, so that every screen
// offers the year of today, not that of the factory.
constexpr int factoryFileYear = 1999;

void applyFactoryDefaults(State& state) {
    setFactoryGroup(state.prefs);
    setSessionStart(state.prefs);
    state.site.name = "BIRMINGHAM";
    state.site.latitude = 52.5;
    state.site.longitude = -1.9166666667;
    state.site.timeZone = 0.0;
    state.site.height = 236;
    state.site.observesSummerTime = 1;
}

void applyAdvancedDefaults(State& state) { setAdvancedGroup(state.prefs); }

void loadPreferences(State& state) {
    platform::Console& con = state.con;
    con.window(1, 1, 80, 25);
    con.textBackground(Colour::Blue);
    con.clrScr();
    con.textColor(Colour::White);

    // The clock's moment is the working one and the one the entry offers.
    setWorkingMoment(state.working, state.machine.now());
    offerWorkingMoment(state.working);

    applyFactoryDefaults(state);
    applyAdvancedDefaults(state);
    con.writeln(preferencesFileName);

    platform::removeStaleTemporaries(preferencesFileName);
    const platform::FileContents contents = platform::readFile(preferencesFileName, preferencesRecordSize);
    if (contents.status == platform::FileStatus::Missing) {
        con.clrScr();
        con.writeln(std::string("The file called ") + preferencesFileName + " is not present in the same directory...");
        state.machine.delay(2000);
        con.writeln("Creating a new file...");
        const PreferencesRecord record = encodePreferences(state.prefs, factoryFileYear);
        if (const platform::WriteResult written = createPreferencesFile(record)) {
            state.storedPreferences.assign(record.begin(), record.end());
            con.writeln(std::string("New ") + preferencesFileName + " has been created");
        } else {
            con.clrScr();
            showWriteFailure(state, written.error);
            con.textBackground(Colour::Blue);
        }
        state.machine.delay(3000);
        con.clrScr();
        return;
    }
    // A file that cannot be read, or a damaged one, is left as it is until
    // the user saves (a save does not replace one that cannot be read); the
    // factory values stand in for what could not be taken.
    const auto warn = [&](int column, std::string_view problem) {
        con.clrScr();
        showWarningBox(state, column, std::string(preferencesFileName) + std::string(problem));
        con.textBackground(Colour::Blue);
        state.machine.delay(3000);
        con.clrScr();
    };
    if (contents.status == platform::FileStatus::Unreadable) return warn(11, " cannot be read");
    if (contents.bytes.size() < preferencesRecordSize) return warn(13, " is damaged");
    state.storedPreferences = contents.bytes;
    const bool withinRanges = decodePreferences(
        std::span<const std::uint8_t, preferencesRecordSize>(contents.bytes.data(), preferencesRecordSize), state.prefs);
    state.site.name = state.prefs.defaultCity;
    if (!withinRanges) warn(13, " is damaged");
}

void savePreferences(State& state) {
    platform::Console& con = state.con;
    con.window(1, 1, 80, 25);
    con.textBackground(Colour::Blue);
    con.clrScr();
    drawRaisedBox(state, 20, 3, 42, 4, 'm');
    con.window(22, 5, 60, 6);
    con.write("SAVE THESE DEFAULTS TO DISK (Y/N) ? ");
    if (readYesNo(state, 2) != 'Y') return;

    const PreferencesRecord record = encodePreferences(state.prefs, state.working.clockYear);
    const platform::WriteResult written = writePreferencesFile(record, state.storedPreferences);
    if (written) {
        state.storedPreferences.assign(record.begin(), record.end());
        return;
    }
    showWriteFailure(state, written.error);
    state.machine.delay(3000);
    con.textBackground(Colour::Blue);
}

int daysInMonth(const State& state, int month) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return isLeapYear(state.working.year) ? 29 : 28;
        default: return 31;
    }
}

int ruleDay(const State& state, const std::string& weekday, int ordinal, int month) {
    if (weekday == fixedDay) return ordinal;
    const int year = state.working.year;
    const auto matches = [&](int day) { return weekdayName(day, month, year) == weekday; };
    if (ordinal == 0) {
        const int last = daysInMonth(state, month);
        for (int day = last - 6; day <= last; ++day)
            if (matches(day)) return day;
        return 0;
    }
    if (ordinal < 1 || ordinal > 4) return 0;
    int count = 0;
    for (int day = 1; day <= 7 * ordinal; ++day)
        if (matches(day) && ++count == ordinal) return day;
    return 0;
}

void updateSummerTime(State& state, int month) {
    Preferences& p = state.prefs;
    p.summerTimeActive = 0;
    if (p.timeMode == 1 || state.site.observesSummerTime != 1) return;
    p.summerStartDay = static_cast<std::uint8_t>(ruleDay(state, p.summerStartWeekday, p.summerStartOrdinal, p.summerStartMonth));
    p.summerEndDay = static_cast<std::uint8_t>(ruleDay(state, p.summerEndWeekday, p.summerEndOrdinal, p.summerEndMonth));

    bool active = false;
    if (p.summerStartMonth <= p.summerEndMonth)
        active = p.summerStartMonth < month && month < p.summerEndMonth;
    else
        active = (p.summerStartMonth < month && month < 13) || (0 < month && month < p.summerEndMonth);
    const int day = state.working.day;
    if (month == p.summerStartMonth) active = day >= p.summerStartDay;
    if (month == p.summerEndMonth) active = day < p.summerEndDay;
    p.summerTimeActive = active ? 1 : 0;
}

}  // namespace lunovis
