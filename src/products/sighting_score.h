// The criteria held against recorded sightings of the young crescent: a CSV
// file of evenings at places, each seen or not, and for every criterion the
// confusion matrix of its naked-eye verdict against them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/parallel_scan.h"
#include "visibility/criteria.h"

namespace lunovis {

// One evening's attempt to see the crescent at a place.
struct RecordedSighting {
    // The civil date of the evening at the place (the date whose sunset the
    // crescent was looked for after), in the calendar of the program's
    // dates: Julian before 1582 October 15.
    int year = 0, month = 0, day = 0;
    double latitude = 0, longitude = 0;  // degrees, north and east positive
    double heightMetres = 0;             // above sea level
    bool seen = false;                   // seen by the naked eye
    std::string source;                  // where the record is from; may be empty
};

// The records of a CSV file: a header line naming the columns, then one
// record a line.  The columns date (YYYY-MM-DD, years 500 to 2100),
// latitude (-90 to 90), longitude (-180 to 180) and seen (1 or 0) are
// required, height (metres, -500 to 9999; empty: 0) and source are
// optional, in any order, named in any case; other columns are passed over,
// and the lines forEachCsvRow passes over (blank, comment) and a UTF-8 byte
// order mark too.
// A file without a header or without records, and a line that is not a
// record, are an error naming the line.
struct SightingListError {
    std::string message;
};
std::vector<RecordedSighting> readSightings(std::string_view text);

// A criterion's naked-eye verdicts against the records: positive is seen.
struct ConfusionMatrix {
    std::size_t truePositive = 0;   // predicted seen, seen
    std::size_t falsePositive = 0;  // predicted seen, not seen
    std::size_t trueNegative = 0;   // predicted not seen, not seen
    std::size_t falseNegative = 0;  // predicted not seen, seen
    std::size_t observations() const { return truePositive + falsePositive + trueNegative + falseNegative; }
    // The share of the verdicts that are right, 0 to 1 (0 without records).
    double accuracy() const;
};

struct CriterionScore {
    Criterion criterion = 0;
    ConfusionMatrix matrix;
};

// Whether the criterion predicts the crescent seen by the naked eye on the
// record's evening (seenByNakedEye): the evening of the date at the place
// judged as the maps judge a place (judgeMapPlace: the criterion's own
// position model and sunset, the place in the zone of its longitude, at its
// height), the Moon's age counted from the new moon nearest that evening.
// options give the criterion's parameters (Yallop's moment, RGO 67's
// limits); their criterion is not read.
bool predictedSeen(Criterion criterion, const ObservingOptions& options, const RecordedSighting& record);

// The matrix of every judged criterion of the table, in its order (or of
// the one criterion given), the records judged on the pool's threads; the
// same for any number of them.
std::vector<CriterionScore> scoreCriteria(std::span<const RecordedSighting> records, const ObservingOptions& options,
                                          WorkerPool& pool, std::span<const Criterion> criteria = {});
// Every judged criterion of the table, in its order.
std::vector<Criterion> judgedCriteria();

}  // namespace lunovis
