// The criteria against recorded sightings: the records read from CSV by
// their columns' names, the faults of a file named by line, and the
// confusion matrix of every criterion on evenings whose verdicts are plain.
#include "products/sighting_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace lunovis {
namespace {

TEST(SightingList, ReadsTheColumnsByName) {
    // Any order and case, a column of its own passed over, a quoted source,
    // a byte order mark, CRLF, blank lines, an empty height.
    const std::vector<RecordedSighting> records = readSightings(
        "\xEF\xBB\xBFSeen,place,source,longitude,date,height,LATITUDE\r\n"
        "1,Mecca,\"Caldwell, Laney 2001\",39.83,2024-03-11,277,21.42\r\n"
        "\n"
        "0,Cape Town,,18.42,1582-10-04,,-33.92\n");
    ASSERT_EQ(records.size(), 2u);
    const RecordedSighting& mecca = records[0];
    EXPECT_EQ(mecca.year, 2024);
    EXPECT_EQ(mecca.month, 3);
    EXPECT_EQ(mecca.day, 11);
    EXPECT_EQ(mecca.latitude, 21.42);
    EXPECT_EQ(mecca.longitude, 39.83);
    EXPECT_EQ(mecca.heightMetres, 277);
    EXPECT_TRUE(mecca.seen);
    EXPECT_EQ(mecca.source, "Caldwell, Laney 2001");
    EXPECT_FALSE(records[1].seen);
    EXPECT_EQ(records[1].heightMetres, 0);
    EXPECT_EQ(records[1].source, "");
    EXPECT_EQ(records[1].day, 4);  // the last Julian day
}

TEST(SightingList, AFaultNamesItsLine) {
    const std::string header = "date,latitude,longitude,seen,height\n";
    struct Case {
        std::string text;
        std::string message;  // the start of it
    };
    const Case cases[] = {
        {"", "there is no header line"},
        {"\n \n", "there is no header line"},
        {header, "there are no records"},
        {"2024-03-11,21.4,39.8,1\n", "line 1: the header names no column 'date'"},
        {"date,lat,lon,seen\n2024-03-11,21.4,39.8,1\n", "line 1: the header names no column 'latitude'"},
        {"date,latitude,longitude,seen,Date\n", "line 1: the column 'date' is named twice"},
        {header + "2024-03-11,21.4,39.8,1\n", "line 2: 4 fields where the header has 5"},
        {header + "\n2024-03-11,91,39.8,1,\n", "line 3: latitude '91' is not a number from -90 to 90"},
        {header + "2024-03-11,21.4,-180.5,1,\n", "line 2: longitude '-180.5' is not"},
        {header + "2024-03-11,21.4,x,1,\n", "line 2: longitude 'x' is not"},
        {header + "2024-03-11,21.4,39.8,2,\n", "line 2: seen '2' is not 1 (seen) or 0"},
        {header + "2024-03-11,21.4,39.8,,\n", "line 2: seen '' is not"},
        {header + "2024-03-11,21.4,39.8,1,10000\n", "line 2: height '10000' is not"},
        {header + "2023-02-29,21.4,39.8,1,\n", "line 2: date '2023-02-29' is not a date"},
        {header + "1582-10-10,21.4,39.8,1,\n", "line 2: date '1582-10-10' is not a date"},
        {header + "2024-3-11,21.4,39.8,1,\n", "line 2: date '2024-3-11' is not a date"},
        {header + "2101-01-01,21.4,39.8,1,\n", "line 2: date '2101-01-01' is not a date"},
        {header + "2024-03-11T18:00,21.4,39.8,1,\n", "line 2: date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            readSightings(c.text);
            ADD_FAILURE() << "read without a fault";
        } catch (const SightingListError& e) {
            EXPECT_EQ(e.message.substr(0, c.message.size()), c.message) << e.message;
        }
    }
}

TEST(SightingScore, TheNakedEyeClassesOfTheCriteria) {
    struct Case {
        Criterion criterion;
        VisibilityClass visibility;
        bool seen;
    };
    for (const Case c : {Case{yallopCriterion, 1, true}, {yallopCriterion, 2, true}, {yallopCriterion, 3, false},
                         {yallopCriterion, 4, false}, {odehCriterion, 2, true}, {odehCriterion, 3, false},
                         {saaoCriterion, 1, true}, {saaoCriterion, 2, false}, {ilyasCCriterion, 1, true},
                         {ilyasCCriterion, 0, false}, {yallopCriterion, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.criterion) + " class " + std::to_string(c.visibility));
        EXPECT_EQ(seenByNakedEye(criterionEntry(c.criterion), c.visibility), c.seen);
    }
}

// Evenings every criterion judges alike: the crescent of 2024 March 11 at
// Mecca and of April 10 at London, a day and a half and two days old and
// high at sunset; March 9 and 10 at Mecca, the Moon before its conjunction
// and setting a few minutes after the Sun, and March 10 at London, nine
// hours after it; and Svalbard at midsummer, where the Sun does not set.
// Three records say the opposite of what the sky allowed (a cloudy
// evening, two mistaken reports), so that each criterion has one true
// positive, one false positive, two true negatives and two false negatives.
const char* const fixture =
    "date,latitude,longitude,seen,height,source\n"
    "2024-03-11,21.42,39.83,1,277,crescent high at sunset\n"
    "2024-04-10,51.5,-0.13,0,,clouded out\n"
    "2024-03-09,21.42,39.83,1,,before the conjunction: a mistaken report\n"
    "2024-03-10,21.42,39.83,0,,six hours old\n"
    "2024-03-10,51.5,-0.13,1,,nine hours old: a mistaken report\n"
    "2024-06-21,78.22,15.65,0,,the midnight Sun\n";

// The criteria of a sighting of the crescent; the calendar rules of the
// table, which judge a month's start rather than a sighting, may pass an
// evening no eye could.
constexpr Criterion sightingCriteria[] = {
    babylonianCriterion, ibnTariqCriterion, fotheringhamCriterion, maunderCriterion, indianSchochCriterion,
    bruinCriterion,      ilyasACriterion,   ilyasBCriterion,       ilyasCCriterion,  rgoCriterion,
    saaoCriterion,       shaukatCriterion,  yallopCriterion,       odehCriterion};

TEST(SightingScore, EveryCriterionOnPlainEvenings) {
    const std::vector<RecordedSighting> records = readSightings(fixture);
    WorkerPool one(1), three(3);
    const ObservingOptions options;
    const std::vector<CriterionScore> scores = scoreCriteria(records, options, one, sightingCriteria);
    ASSERT_EQ(scores.size(), std::size(sightingCriteria));
    for (const CriterionScore& s : scores) {
        SCOPED_TRACE(criterionEntry(s.criterion).word);
        EXPECT_EQ(s.matrix.truePositive, 1u);
        EXPECT_EQ(s.matrix.falsePositive, 1u);
        EXPECT_EQ(s.matrix.trueNegative, 2u);
        EXPECT_EQ(s.matrix.falseNegative, 2u);
        EXPECT_EQ(s.matrix.observations(), 6u);
        EXPECT_DOUBLE_EQ(s.matrix.accuracy(), 0.5);
    }
    // The same counts on more threads.
    const std::vector<CriterionScore> again = scoreCriteria(records, options, three, sightingCriteria);
    for (std::size_t k = 0; k < scores.size(); ++k) {
        EXPECT_EQ(again[k].criterion, scores[k].criterion);
        EXPECT_EQ(again[k].matrix.truePositive, scores[k].matrix.truePositive);
        EXPECT_EQ(again[k].matrix.falsePositive, scores[k].matrix.falsePositive);
        EXPECT_EQ(again[k].matrix.trueNegative, scores[k].matrix.trueNegative);
        EXPECT_EQ(again[k].matrix.falseNegative, scores[k].matrix.falseNegative);
    }
    EXPECT_EQ(ConfusionMatrix{}.accuracy(), 0);
}

TEST(SightingScore, WithoutAListEveryJudgedCriterionOfTheTable) {
    const std::vector<RecordedSighting> records = readSightings(fixture);
    WorkerPool pool(2);
    const std::vector<CriterionScore> scores = scoreCriteria(records, {}, pool);
    std::vector<Criterion> judged;
    for (const CriterionEntry& entry : criterionTable())
        if (entry.judged()) judged.push_back(entry.number);
    ASSERT_EQ(scores.size(), judged.size());
    for (std::size_t k = 0; k < scores.size(); ++k) {
        EXPECT_EQ(scores[k].criterion, judged[k]);
        EXPECT_EQ(scores[k].matrix.observations(), records.size());
    }
    // Schaefer's, listed and never judged, is not scored.
    EXPECT_EQ(std::count(judged.begin(), judged.end(), schaeferCriterion), 0);
    EXPECT_EQ(judgedCriteria(), judged);
}

}  // namespace
}  // namespace lunovis
