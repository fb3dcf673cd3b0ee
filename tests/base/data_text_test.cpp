#include "base/data_text.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lunovis {
namespace {

TEST(DecimalValue, NumberSyntaxAndWhatElseGivesZero) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.5", 1.5},     {"  -2.25", -2.25}, {"+3", 3.0},      {"0", 0.0},      {"1e3", 1000.0},
        {"2.5E-1", 0.25}, {"-7e+2", -700.0},  {"179.849", 179.849},
        // not numbers: each counts as 0
        {"", 0.0},        {"   ", 0.0},       {"1.5 ", 0.0},    {"abc", 0.0},    {"1.", 0.0},
        {".5", 0.0},      {"1-2", 0.0},       {"-", 0.0},       {"--1", 0.0},    {"1e", 0.0},
        {"1.2.3", 0.0},   {"1e999", 0.0},     {"0x10", 0.0},    {"inf", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalValue(c.text), c.value);
    }
}

TEST(LinePoints, SplitsAtTheLettersAndKeepsMalformedNumbersAsZero) {
    using Points = std::vector<std::pair<double, double>>;
    struct Case {
        const char* line;
        Points points;
    };
    const Case cases[] = {
        {"x-5.25y36.1x-5.5y36.02", {{-5.25, 36.1}, {-5.5, 36.02}}},
        {"X5.92y7.41x5.42y6.35", {{5.92, 7.41}, {5.42, 6.35}}},  // the first letter is not looked at
        {"x1.2.3y4", {{0.0, 4.0}}},
        {"x5", {{5.0, 0.0}}},
        {"xy", {{0.0, 0.0}}},
        {"x", {{0.0, 0.0}}},
        {"x1y2x", {{1.0, 2.0}, {0.0, 0.0}}},  // a trailing "x" starts an empty point
        {"x1 y2", {{0.0, 2.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Points points;
        forEachLinePoint(c.line, [&](double a, double b) { points.emplace_back(a, b); });
        EXPECT_EQ(points, c.points);
    }
}

TEST(CsvFields, SplitsAtCommasOutsideQuotes) {
    EXPECT_EQ(csvFields("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(csvFields("\"a,b\",\"say \"\"hi\"\"\",c"), (std::vector<std::string>{"a,b", "say \"hi\"", "c"}));
    EXPECT_EQ(csvFields(""), (std::vector<std::string>{""}));
}

// The rows of a CSV text with their line numbers, as a visitor sees them.
TEST(CsvRows, LinesNumberedWithoutMarkBlanksOrComments) {
    struct Case {
        std::string text;
        std::vector<std::size_t> lines;
        std::vector<std::string> firstFields;
    };
    const Case cases[] = {
        {"a,1\nb,2", {1, 2}, {"a", "b"}},
        {"\xEF\xBB\xBFname,x\r\nb,2\r\n", {1, 2}, {"name", "b"}},
        {"\n  \t\n# note\nc,3\n\n", {4}, {"c"}},
        {"\xEF\xBB\xBF", {}, {}},
        {"x\xEF\xBB\xBF,1\n\xEF\xBB\xBFy", {1, 2}, {"x\xEF\xBB\xBF", "\xEF\xBB\xBFy"}},  // only at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::size_t> lines;
        std::vector<std::string> firstFields;
        std::vector<bool> first;
        forEachCsvRow(c.text, [&](const CsvRow& row) {
            lines.push_back(row.line);
            firstFields.push_back(row.fields.front());
            first.push_back(row.first);
        });
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(firstFields, c.firstFields);
        for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k], k == 0);
    }
}

}  // namespace
}  // namespace lunovis
