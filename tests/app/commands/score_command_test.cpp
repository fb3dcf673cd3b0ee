// `lunovis score`: the table and the JSON lines of the criteria against a
// file of records, and the file's faults as failures that name it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "products/sighting_score.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ScoreCommand, PrintsEachCriterionsMatrix) {
    test::ScratchDirectory dir;
    write("records.csv",
          "date,latitude,longitude,seen\n2024-03-11,21.42,39.83,1\n2024-03-10,21.42,39.83,0\n"
          "2024-03-11,51.5,-0.13,0\n");
    const test::Outcome json = test::command({"score", "--sightings", "records.csv", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::istringstream lines(json.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json first = nlohmann::json::parse(line);
    EXPECT_EQ(first["criterion"], nlohmann::json::parse(R"({"id":0,"name":"Babylonian"})"));
    EXPECT_EQ(first["observations"], 3);
    EXPECT_EQ(first["truePositive"].get<int>() + first["falseNegative"].get<int>(), 1);
    EXPECT_EQ(first["trueNegative"].get<int>() + first["falsePositive"].get<int>(), 2);
    std::size_t count = 1;
    while (std::getline(lines, line)) ++count;
    EXPECT_EQ(count, judgedCriteria().size());  // a line every judged criterion

    const test::Outcome yallop = test::command({"score", "--sightings", "records.csv", "--criterion", "yallop"});
    ASSERT_EQ(yallop.status, 0) << yallop.err;
    EXPECT_EQ(yallop.out.substr(0, 9), "Criterion");
    EXPECT_NE(yallop.out.find("\n12 Yallop/SS "), std::string::npos) << yallop.out;
    EXPECT_EQ(yallop.out.find("Babylonian"), std::string::npos);
}

TEST(ScoreCommand, AFileThatCannotBeScored) {
    test::ScratchDirectory dir;
    write("bad.csv", "date,latitude,longitude,seen\n2024-03-11,21.42,39.83,yes\n");
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"score"}, 2, "lunovis score: give --sightings FILE\n"},
        {{"score", "--sightings", "missing.csv"}, 1, "lunovis score: there is no file 'missing.csv'\n"},
        {{"score", "--sightings", "bad.csv"}, 1,
         "lunovis score: 'bad.csv': line 2: seen 'yes' is not 1 (seen) or 0 (not seen)\n"},
        {{"score", "--sightings", "."}, 1, "lunovis score: cannot read '.'"},
    };
    for (const Case& c : cases) {
        const test::Outcome o = test::command(c.words);
        EXPECT_EQ(o.status, c.status) << c.words.back();
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(o.out, "");
    }
}

}  // namespace
}  // namespace lunovis
