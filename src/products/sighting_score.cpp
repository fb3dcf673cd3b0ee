#include "products/sighting_score.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "astro/phases.h"
#include "astro/site.h"
#include "astro/timescales.h"
#include "base/calendar.h"
#include "base/data_text.h"
#include "base/text_format.h"
#include "scan/scan_engine.h"
#include "scan/visibility_grid.h"

namespace lunovis {

namespace {


// The columns a record is read from, the required ones first.
enum Column : std::size_t { dateColumn, latitudeColumn, longitudeColumn, seenColumn, heightColumn, sourceColumn };
constexpr std::array<std::string_view, 6> columnNames = {"date", "latitude", "longitude", "seen", "height", "source"};
constexpr std::size_t requiredColumns = 4;

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The field of each column in a line's fields; none for an absent optional one.
using ColumnIndex = std::array<std::optional<std::size_t>, columnNames.size()>;

ColumnIndex readHeader(const std::vector<std::string>& fields, std::size_t lineNumber) {
    ColumnIndex index;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::string name = upperCase(trimmed(fields[f]));
        const auto known = std::ranges::find_if(columnNames, [&](std::string_view c) { return upperCase(c) == name; });
        if (known == columnNames.end()) continue;
        std::optional<std::size_t>& slot = index[static_cast<std::size_t>(known - columnNames.begin())];
        if (slot) throw SightingListError{where + "the column " + quotedValue(*known) + " is named twice"};
        slot = f;
    }
    for (std::size_t c = 0; c < requiredColumns; ++c)
        if (!index[c])
            throw SightingListError{where + "the header names no column " + quotedValue(columnNames[c]) +
                                    " (it needs date, latitude, longitude and seen)"};
    return index;
}

std::optional<double> numberIn(std::string_view text, double min, double max) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !(value >= min && value <= max)) return std::nullopt;
    return value;
}

// "2024-03-11": a date of the program's calendar within its years.
bool readDate(std::string_view text, RecordedSighting& record) {
    int parts[3] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int k = 0; k < 3; ++k) {
        const char* start = at;
        const auto [stop, error] = std::from_chars(at, end, parts[k]);
        if (error != std::errc() || stop - start != (k == 0 ? 4 : 2)) return false;
        at = stop;
        if (k < 2 && (at == end || *at++ != '-')) return false;
    }
    if (at != end || parts[0] < firstCommandYear || parts[0] > lastCommandYear || parts[1] < 1 || parts[1] > 12 || parts[2] < 1)
        return false;
    // A day beyond the month's end comes back as another date.
    const CalendarDate back = dayNumberToDate(dateToDayNumber(parts[0], parts[1], parts[2]));
    if (back.day != parts[2] || back.month != parts[1]) return false;
    record.year = parts[0];
    record.month = parts[1];
    record.day = parts[2];
    return true;
}

RecordedSighting readRecord(const std::vector<std::string>& fields, const ColumnIndex& index) {
    const auto field = [&](Column c) { return index[c] ? trimmed(fields[*index[c]]) : std::string(); };
    const auto fault = [](std::string_view column, const std::string& value, std::string_view wanted) {
        return SightingListError{std::string(column) + " " + quotedValue(value) + " is not " + std::string(wanted)};
    };
    RecordedSighting record;
    const std::string date = field(dateColumn);
    if (!readDate(date, record))
        throw fault("date", date, "a date YYYY-MM-DD from " + std::to_string(firstCommandYear) + " to " + std::to_string(lastCommandYear));
    const std::string latitude = field(latitudeColumn), longitude = field(longitudeColumn);
    const auto lat = numberIn(latitude, -90, 90);
    if (!lat) throw fault("latitude", latitude, "a number from -90 to 90");
    const auto lon = numberIn(longitude, -180, 180);
    if (!lon) throw fault("longitude", longitude, "a number from -180 to 180");
    const std::string seen = field(seenColumn);
    if (seen != "0" && seen != "1") throw fault("seen", seen, "1 (seen) or 0 (not seen)");
    const std::string height = field(heightColumn);
    const auto metres = height.empty() ? std::optional<double>(0) : numberIn(height, lowestSiteHeight, highestSiteHeight);
    if (!metres) throw fault("height", height, "a number of metres from " + std::to_string(lowestSiteHeight) + " to " + std::to_string(highestSiteHeight));
    record.latitude = *lat;
    record.longitude = *lon;
    record.heightMetres = *metres;
    record.seen = seen == "1";
    record.source = field(sourceColumn);
    return record;
}

}  // namespace

std::vector<RecordedSighting> readSightings(std::string_view text) {
    std::vector<RecordedSighting> records;
    std::optional<ColumnIndex> index;
    std::size_t columns = 0;
    forEachCsvRow(text, [&](const CsvRow& row) {
        if (row.first) {
            index = readHeader(row.fields, row.line);
            columns = row.fields.size();
            return;
        }
        const std::string where = "line " + std::to_string(row.line) + ": ";
        if (row.fields.size() != columns)
            throw SightingListError{where + std::to_string(row.fields.size()) + " fields where the header has " +
                                    std::to_string(columns)};
        try {
            records.push_back(readRecord(row.fields, *index));
        } catch (const SightingListError& e) {
            throw SightingListError{where + e.message};
        }
    });
    if (!index) throw SightingListError{"there is no header line (date,latitude,longitude,seen[,height][,source])"};
    if (records.empty()) throw SightingListError{"there are no records after the header"};
    return records;
}

double ConfusionMatrix::accuracy() const {
    const std::size_t n = observations();
    return n == 0 ? 0 : static_cast<double>(truePositive + trueNegative) / static_cast<double>(n);
}

namespace {

// The evening of the record as the scan sets one up, under the criterion.
EveningContext recordEvening(Criterion criterion, ObservingOptions options, const RecordedSighting& record) {
    const double day = dateToDayNumber(record.year, record.month, record.day);
    // The lunation whose new moon is nearest the evening, taken at 18h
    // local mean time: a day or two either side of the conjunction.
    const double eveningUt = 18 - record.longitude / 15;
    const double newMoon =
        lunarPhases(phaseDecimalYear(record.year, record.month, record.day), LunationMode::current, day, eveningUt)
            .newMoon.dayNumber;
    options.criterion = criterion;
    return scanEvening(options, day, double(deltaT(record.year, record.month, record.day)), newMoon);
}

}  // namespace

bool predictedSeen(Criterion criterion, const ObservingOptions& options, const RecordedSighting& record) {
    const MapPlace place = judgeMapPlace(criterion, recordEvening(criterion, options, record), record.latitude,
                                         record.longitude, record.heightMetres);
    return seenByNakedEye(criterionEntry(criterion), place.visibility);
}

std::vector<Criterion> judgedCriteria() {
    std::vector<Criterion> criteria;
    for (const CriterionEntry& entry : criterionTable())
        if (entry.judged()) criteria.push_back(entry.number);
    return criteria;
}

std::vector<CriterionScore> scoreCriteria(std::span<const RecordedSighting> records, const ObservingOptions& options,
                                          WorkerPool& pool, std::span<const Criterion> criteria) {
    const std::vector<Criterion> all = judgedCriteria();
    if (criteria.empty()) criteria = all;
    // predicted[record][criterion], each filled by one thread.
    std::vector<std::vector<char>> predicted(records.size(), std::vector<char>(criteria.size()));
    pool.run(records.size(), [&](std::size_t i) {
        for (std::size_t k = 0; k < criteria.size(); ++k)
            predicted[i][k] = predictedSeen(criteria[k], options, records[i]) ? 1 : 0;
    });
    std::vector<CriterionScore> scores;
    for (std::size_t k = 0; k < criteria.size(); ++k) {
        CriterionScore score{criteria[k], {}};
        ConfusionMatrix& m = score.matrix;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const bool predictedSeen = predicted[i][k] != 0;
            if (records[i].seen) ++(predictedSeen ? m.truePositive : m.falseNegative);
            else ++(predictedSeen ? m.falsePositive : m.trueNegative);
        }
        scores.push_back(score);
    }
    return scores;
}

}  // namespace lunovis
