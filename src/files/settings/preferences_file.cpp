/*
 * Turns the preferences into a fixed 80-byte record and back, and keeps that record in its file
 * while other programs may be writing it too. One table of byte offsets drives encoding, decoding
 * and merging, so a change to the layout has to reach all three. Decoding swaps a value it rejects
 * for the factory one and reports that it did; writing uses the same check to decide whether the
 * file on disk is fit to merge with. The last functions turn the decoded values into the options,
 * position model and grid that the core works from.
 */
#include "settings/preferences_file.h"

#include <algorithm>

#include "platform/file_lock.h"

namespace lunovis {

namespace {

// Field offsets and text widths (length byte included) of the record.
constexpr std::size_t cityAt = 0, cityWidth = 16;
// The year is written by encodePreferences, but decodePreferences does not read it back.
constexpr std::size_t yearAt = 16;
constexpr std::size_t startMonthAt = 18, endMonthAt = 19, startOrdinalAt = 20, endOrdinalAt = 21;
// Ten bytes hold the length byte and nine characters, just enough for "Wednesday".
constexpr std::size_t startWeekdayAt = 22, endWeekdayAt = 32, weekdayWidth = 10;
constexpr std::size_t timeModeAt = 42, monitorTypeAt = 43;
// A real takes six bytes and a 16-bit number two, so the chart altitude fills 44 to 49 and the
// next field begins at 50.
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

// Bytes after the text keep what the record had there, which is zero in the record
// encodePreferences starts from. Equal texts therefore encode to equal bytes over the full width,
// and mergeRecords compares the full width.
void putText(PreferencesRecord& record, std::size_t at, std::size_t width, const std::string& text) {
    // One byte of the width goes to the length, so a city of 20 characters is cut to 15 and cannot
    // spill into the year.
    const std::size_t length = std::min(text.size(), width - 1);
    record[at] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

// Low byte first, whatever the machine's own order. A latitude of -60 has the bits 0xFFC4 and is
// stored as C4 FF.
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

// The length byte comes from the file and may be anything: a 200 in the city field is capped to
// 15, so the read stays inside the field.
std::string getText(RecordView record, std::size_t at, std::size_t width) {
    const std::size_t length = std::min<std::size_t>(record[at], width - 1);
    return {record.begin() + static_cast<std::ptrdiff_t>(at + 1),
            record.begin() + static_cast<std::ptrdiff_t>(at + 1 + length)};
}

// The two bytes combine as an int, and the cast restores the sign: C4 FF gives 65476, which
// becomes -60.
std::int16_t getInt16(RecordView record, std::size_t at) {
    return static_cast<std::int16_t>(record[at] | (record[at + 1] << 8));
}

double getReal48(RecordView record, std::size_t at) { return decodeReal48(record.subspan(at).first<6>()); }

// Stored values brought within their ranges: the value when it lies in
// lo..hi (or is fine), otherwise the factory value; remembers whether any
// was outside.
struct RangeCheck {
    // Once a value has failed this stays false, so one RangeCheck has to serve the whole record.
    bool allWithin = true;
    template <typename T>
    T operator()(T value, double lo, double hi, T factory) {
        // The bounds are inclusive, and being doubles they serve bytes, 16-bit numbers and reals
        // alike.
        return pick(value >= lo && value <= hi, value, factory);
    }
    // For tests that are no simple range, such as a set of codes or a text; the caller has already
    // judged the value.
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
    // The cast to unsigned matters where char is signed: 0xA0 would otherwise be negative and fail
    // the test against 0x20. An empty text passes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    });
}

// The match is exact, case included, so "sunday" is refused.
bool isRuleWeekday(const std::string& text) {
    return std::find(ruleWeekdays.begin(), ruleWeekdays.end(), text) != ruleWeekdays.end();
}

// An ordinal fits its weekday field: the day of the month for "Day", else 0-4.
std::uint8_t checkedOrdinal(RangeCheck& within, std::uint8_t ordinal, const std::string& weekday,
                            std::uint8_t factory) {
    // The weekday has to be the accepted one, not the raw text of the file. An ordinal of 31
    // passes with "Day", but with "Sunday" it gives way to the factory value.
    return weekday == fixedDay ? within(ordinal, 1, 31, factory) : within(ordinal, 0, 4, factory);
}

using RecordBytes = std::span<const std::uint8_t>;

// The record to save when the file holds theirs: each field as ours has it
// where that differs from base (a setting changed here since base was read
// or saved), else as theirs has it (kept, or changed by another program).
PreferencesRecord mergeRecords(const PreferencesRecord& ours, RecordBytes base, RecordBytes theirs) {
    // Starting from ours means that the loop has to touch just the fields left unchanged here.
    PreferencesRecord merged = ours;
    // The last entry of fieldStarts is the end of the record and not a field, so the loop stops
    // one short of it.
    for (std::size_t f = 0; f + 1 < std::size(fieldStarts); ++f) {
        const auto from = static_cast<std::ptrdiff_t>(fieldStarts[f]);
        const auto to = static_cast<std::ptrdiff_t>(fieldStarts[f + 1]);
        // Both base and theirs must hold a full record, which writePreferencesFile checks first.
        // With a criterion of 3 in base and 7 in theirs, ours at 3 yields 7, while ours at 5 stays
        // 5.
        if (std::equal(ours.begin() + from, ours.begin() + to, base.begin() + from))
            std::copy(theirs.begin() + from, theirs.begin() + to, merged.begin() + from);
    }
    return merged;
}

}  // namespace

// The first group: default city, time mode, summer-time rule, monitor and map.
void setFactoryGroup(Preferences& prefs) {
    prefs.defaultCity = "BIRMINGHAM";
    prefs.timeMode = 0;
    prefs.summerStartMonth = 3;
    prefs.summerEndMonth = 10;
    // 4 lies in both ranges of checkedOrdinal, so the factory ordinal also fits a stored weekday
    // of "Day".
    prefs.summerStartOrdinal = 4;
    prefs.summerEndOrdinal = 4;
    prefs.summerStartWeekday = "Sunday";
    prefs.summerEndWeekday = "Sunday";
    prefs.monitorType = 'C';
    prefs.mapType = 0;
}

// What a session starts with beside the stored preferences.
void setSessionStart(Preferences& prefs) {
    // None of the values set here is in the record, so decodePreferences leaves them as they are.
    prefs.summerTimeActive = 0;
    prefs.starChartMaxMagnitude = 5;
    prefs.skyZoomX = 1.0;
    prefs.skyZoomY = 1.0;
    prefs.skyFacing = 'N';
}

// The advanced group: the criterion and its parameters, the scan, the
// corrections and the sunset kind, as the core's options and the scan's
// grid have them by default.
void setAdvancedGroup(Preferences& prefs) {
    // Default-constructed options supply the values, so a changed default in the core carries over
    // to here. It must still lie within the range decodePreferences accepts, or a record of
    // factory values would be reported as out of range.
    const ObservingOptions factory;
    prefs.criterion = factory.criterion;
    prefs.rgoMinAltitude = factory.rgoMinAltitude;
    prefs.rgoMaxRelAzimuth = factory.rgoMaxRelAzimuth;
    prefs.rgoChartAltitude = 10.0;
    prefs.reserved = 10;
    const ScanGrid grid;
    prefs.scanLongitudeStep = static_cast<std::uint8_t>(grid.longitudeStep);
    prefs.scanLatitudeStep = static_cast<std::uint8_t>(grid.latitudeStep);
    prefs.scanLatitudeMin = static_cast<std::int16_t>(grid.latitudeMin);
    prefs.scanLatitudeMax = static_cast<std::int16_t>(grid.latitudeMax);
    prefs.topocentric = factory.position.topocentric ? 1 : 0;
    prefs.refraction = factory.position.refraction ? 1 : 0;
    prefs.sunriseKind = factory.sunsetKind == SunsetKind::apparent ? 'A' : 'T';
    prefs.temperature = static_cast<std::int16_t>(factory.position.temperature);
    prefs.pressure = static_cast<std::int16_t>(factory.position.pressure);
    prefs.yallopMoment = storedYallopMoment(factory.yallopMoment);
}

// The three groups set separate fields, so their order does not matter. The start and end days of
// summer time stay 0 here.
Preferences factoryPreferences() {
    Preferences prefs;
    setFactoryGroup(prefs);
    setSessionStart(prefs);
    setAdvancedGroup(prefs);
    return prefs;
}

// Values are stored without a range check; a bad one is caught when the record is next decoded.
PreferencesRecord encodePreferences(const Preferences& prefs, std::int16_t year) {
    // Zeroing the record gives the unused tails of the text fields a fixed content.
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
    // The map type is 16 bits wide in memory but one byte in the record, enough for its values 0
    // to 2.
    record[mapTypeAt] = static_cast<std::uint8_t>(prefs.mapType);
    record[sunriseKindAt] = static_cast<std::uint8_t>(prefs.sunriseKind);
    putInt16(record, temperatureAt, prefs.temperature);
    putInt16(record, pressureAt, prefs.pressure);
    record[yallopMomentAt] = prefs.yallopMoment;
    return record;
}

// The stored fields are all filled in even when the result is false, so the caller can go on with
// prefs either way.
bool decodePreferences(std::span<const std::uint8_t, preferencesRecordSize> record, Preferences& prefs) {
    const Preferences factory = factoryPreferences();
    RangeCheck within;

    const std::string city = getText(record, cityAt, cityWidth);
    prefs.defaultCity = within.pick(isCityText(city), city, factory.defaultCity);
    prefs.summerStartMonth = within(record[startMonthAt], 1, 12, factory.summerStartMonth);
    prefs.summerEndMonth = within(record[endMonthAt], 1, 12, factory.summerEndMonth);
    // The weekdays are settled before the ordinals, because the range of an ordinal depends on the
    // weekday that was accepted.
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
    // RangeCheck takes one type for both value and factory, so the factory Real48 is cast to the
    // double that getReal48 returns.
    prefs.rgoMinAltitude = within(getReal48(record, minAltitudeAt), 1, 25, static_cast<double>(factory.rgoMinAltitude));
    // Taken as it stands, with no range, so that the file's own value is written back on the next
    // save.
    prefs.reserved = getInt16(record, reservedAt);
    // The lower limit as a Real48 holds it, so that a stored 0.001 passes.
    prefs.rgoMaxRelAzimuth =
        within(getReal48(record, maxRelAzimuthAt), roundToReal48(0.001), 30, static_cast<double>(factory.rgoMaxRelAzimuth));
    prefs.criterion = within(record[criterionAt], 0, 12, factory.criterion);
    prefs.scanLongitudeStep = within(record[longitudeStepAt], 1, 5, factory.scanLongitudeStep);
    prefs.scanLatitudeStep = within(record[latitudeStepAt], 1, 5, factory.scanLatitudeStep);
    // The two ranges do not meet, so a stored pair that passes has its minimum at least 60 degrees
    // below its maximum.
    prefs.scanLatitudeMin = within(getInt16(record, latitudeMinAt), -90, -30, factory.scanLatitudeMin);
    prefs.scanLatitudeMax = within(getInt16(record, latitudeMaxAt), 30, 90, factory.scanLatitudeMax);
    prefs.topocentric = within(record[topocentricAt], 0, 1, factory.topocentric);
    prefs.refraction = within(record[refractionAt], 0, 1, factory.refraction);
    prefs.mapType = within(static_cast<std::int16_t>(record[mapTypeAt]), 0, 2, factory.mapType);
    // No check is needed: observingOptionsOf reads any character other than 'A' as geometric.
    prefs.sunriseKind = static_cast<char>(record[sunriseKindAt]);
    prefs.temperature = within(getInt16(record, temperatureAt), 0, 50, factory.temperature);
    prefs.pressure = within(getInt16(record, pressureAt), 500, 2000, factory.pressure);
    const std::uint8_t moment = record[yallopMomentAt];
    // The codes have gaps, so a range of 0 to 5 would let a 3 through.
    prefs.yallopMoment = within.pick(moment == 0 || moment == 1 || moment == 5, moment, factory.yallopMoment);
    return within.allWithin;
}

platform::WriteResult writePreferencesFile(const PreferencesRecord& ours, RecordBytes base) {
    // The lock object lives until the function returns, so reading, merging and replacing form one
    // step to other programs that take the same lock.
    const platform::FileLock lock(preferencesFileName);
    if (lock.busy()) return {platform::WriteError::Busy};
    const platform::FileContents now = platform::readFile(preferencesFileName, preferencesRecordSize);
    Preferences theirs;
    // The tests run in this order for a reason: the size must be known to be 80 before the
    // fixed-size view is taken. The decoded theirs serves only as a check of the values; the merge
    // works on the raw bytes.
    const bool whole = now.status == platform::FileStatus::Read && now.bytes.size() == preferencesRecordSize &&
                       base.size() == preferencesRecordSize &&
                       decodePreferences(RecordBytes(now.bytes).first<preferencesRecordSize>(), theirs);
    // A missing, short or out-of-range file is replaced by ours entirely. When the file still
    // equals base, the merge gives ours as well.
    return platform::replaceFile(preferencesFileName, whole ? mergeRecords(ours, base, now.bytes) : ours);
}

platform::WriteResult createPreferencesFile(const PreferencesRecord& record) {
    const platform::FileLock lock(preferencesFileName);
    if (lock.busy()) return {platform::WriteError::Busy};
    // Looked at again under the lock, since another program may have made the file in the
    // meantime. Any status but Missing leaves the file alone.
    if (platform::readFile(preferencesFileName, 0).status != platform::FileStatus::Missing) return {};
    return platform::replaceFile(preferencesFileName, record);
}

YallopMoment yallopMomentOf(std::uint8_t stored) {
    switch (stored) {
        case 1: return YallopMoment::bestTime;
        case 5: return YallopMoment::sunFiveDown;
        default: return YallopMoment::sunset;
    }
}

// The inverse of yallopMomentOf for the codes 0, 1 and 5.
std::uint8_t storedYallopMoment(YallopMoment moment) {
    switch (moment) {
        case YallopMoment::bestTime: return 1;
        case YallopMoment::sunFiveDown: return 5;
        case YallopMoment::sunset: break;
    }
    return 0;
}

// The values are matched by position, so their order must follow the members of PositionModel.
PositionModel positionModelOf(const Preferences& prefs) {
    return {prefs.topocentric == 1, prefs.refraction == 1, prefs.temperature, prefs.pressure};
}

TimeMode timeModeOf(const Preferences& prefs) { return prefs.timeMode == 1 ? TimeMode::universal : TimeMode::local; }

ObservingOptions observingOptionsOf(const Preferences& prefs) {
    ObservingOptions options;
    options.position = positionModelOf(prefs);
    options.sunsetKind = prefs.sunriseKind == 'A' ? SunsetKind::apparent : SunsetKind::geometric;
    options.timeMode = timeModeOf(prefs);
    // Derived and not stored, so it has to be up to date in prefs before the options are built.
    options.summerTimeActive = prefs.summerTimeActive;
    options.criterion = prefs.criterion;
    options.yallopMoment = yallopMomentOf(prefs.yallopMoment);
    options.rgoMinAltitude = prefs.rgoMinAltitude;
    options.rgoMaxRelAzimuth = prefs.rgoMaxRelAzimuth;
    return options;
}

// Also matched by position: longitude step, latitude step, then lowest and highest latitude.
ScanGrid scanGridOf(const Preferences& prefs) {
    return {prefs.scanLongitudeStep, prefs.scanLatitudeStep, prefs.scanLatitudeMin, prefs.scanLatitudeMax};
}

}  // namespace lunovis
