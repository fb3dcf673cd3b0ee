// `lunovis calendar`: its JSON lines, table, CSV and iCalendar file, where
// each rule is judged, and its refusals.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using nlohmann::json;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<json> jsonLines(const std::vector<std::string>& words) {
    const test::Outcome run = test::command(words);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<json> out;
    for (const std::string& line : lines(run.out)) out.push_back(json::parse(line));
    return out;
}

TEST(CalendarCommand, OneJsonObjectAMonth) {
    const std::vector<json> months =
        jsonLines({"calendar", "--criterion", "umm-al-qura", "--hijri-year", "1445", "--to-hijri-year", "1446", "--json"});
    ASSERT_EQ(months.size(), 24u);
    for (std::size_t i = 0; i < months.size(); ++i) {
        const json& m = months[i];
        SCOPED_TRACE(m.dump());
        EXPECT_EQ(m["hijriYear"], 1445 + static_cast<int>(i / 12));
        EXPECT_EQ(m["hijriMonth"], static_cast<int>(i % 12) + 1);
        EXPECT_TRUE(m["monthName"].is_string());
        EXPECT_EQ(m["firstDay"].get<std::string>().size(), 10u);
        EXPECT_LT(m["decisionEvening"].get<std::string>(), m["firstDay"].get<std::string>());
        EXPECT_EQ(m["conjunction"]["utc"].get<std::string>().back(), 'Z');
        EXPECT_EQ(m["criterion"], (json{{"id", 15}, {"name", "Umm al-Qura"}}));
        EXPECT_EQ(m["judgedAt"], "Mecca");
        EXPECT_TRUE(m["heldAt"].is_null());
        EXPECT_EQ(m["heldAtStatus"], m["conditionsMet"] == true ? "judgedAtOnePlace" : "notMet");
    }
    EXPECT_EQ(months[8]["monthName"], "Ramadhan");
    EXPECT_EQ(months[8]["firstDay"], "2024-03-11");
    EXPECT_EQ(months[9]["firstDay"], "2024-04-10");
}

// Each rule where its entry says: a country's (Indonesia by default), the
// globe's with where its conditions first held, a place's.
TEST(CalendarCommand, EachRuleWhereItsEntrySays) {
    const std::vector<json> mabims = jsonLines({"calendar", "--criterion", "mabims", "--hijri-year", "1445", "--json"});
    EXPECT_EQ(jsonLines({"calendar", "--criterion", "mabims", "--hijri-year", "1445", "--country", "id", "--json"}),
              mabims);
    EXPECT_EQ(mabims[9]["judgedAt"], "ID");
    EXPECT_EQ(mabims[9]["firstDay"], "2024-04-10");
    EXPECT_EQ(mabims[9]["heldAt"]["sunset"]["utc"].get<std::string>().substr(0, 10), "2024-04-09");
    const std::vector<json> malaysia =
        jsonLines({"calendar", "--criterion", "mabims", "--hijri-year", "1445", "--country", "MY", "--json"});
    EXPECT_EQ(malaysia[0]["judgedAt"], "MY");

    const std::vector<json> uihc = jsonLines({"calendar", "--criterion", "uihc", "--hijri-year", "1446", "--json"});
    EXPECT_EQ(uihc[8]["firstDay"], "2025-03-01");
    EXPECT_EQ(uihc[8]["judgedAt"], "globe");
    EXPECT_TRUE(uihc[8]["heldAt"]["latitude"].is_number());
    EXPECT_EQ(uihc[8]["americasException"], false);
    EXPECT_EQ(uihc[9]["firstDay"], "2025-03-30");
    EXPECT_EQ(uihc[9]["americasException"], true);

    const std::vector<json> yallop = jsonLines(
        {"calendar", "--criterion", "yallop", "--hijri-year", "1445", "--lat", "21.4225", "--lon", "39.8262", "--json"});
    EXPECT_EQ(yallop.size(), 12u);
    EXPECT_EQ(yallop[0]["judgedAt"], "21.4N 39.8E");
    EXPECT_EQ(yallop[0]["criterion"]["id"], 12);
    EXPECT_EQ(jsonLines({"calendar", "--criterion", "odeh", "--hijri-year", "1445", "--place", "Mecca", "--json"})[0]
                  ["judgedAt"],
              "MECCA");  // the atlas's town
}

// The criterion record is the one the other commands write: the name the
// screens show under the preferences ("Yallop/SS", "RGO67:Alt>10.0").
TEST(CalendarCommand, TheCriterionRecordOfTheOtherCommands) {
    for (const char* criterion : {"yallop", "rgo-67", "odeh"}) {
        SCOPED_TRACE(criterion);
        const json month = jsonLines({"calendar", "--criterion", criterion, "--hijri-year", "1445", "--lat", "21.4225",
                                      "--lon", "39.8262", "--json"})[0];
        const json map = jsonLines({"map", "--criterion", criterion, "--date", "2024-03-11", "--resolution", "10",
                                    "--json"})[0];
        EXPECT_EQ(month["criterion"], map["criterion"]);
    }
}

TEST(CalendarCommand, TheTableAndTheCsv) {
    const test::Outcome table = test::command({"calendar", "--criterion", "fcna", "--hijri-year", "1445"});
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> rows = lines(table.out);
    ASSERT_EQ(rows.size(), 15u) << table.out;
    EXPECT_EQ(rows[0], "Hijri months by FCNA, judged on the globe");
    EXPECT_EQ(rows[2].substr(0, 8), "AH   No ");
    EXPECT_NE(rows[11].find("Ramadhan"), std::string::npos) << rows[11];
    EXPECT_EQ(rows[11].substr(rows[11].size() - 10), "2024-03-11");

    const test::Outcome csv = test::command({"calendar", "--criterion", "uihc", "--hijri-year", "1446", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> csvRows = lines(csv.out);
    ASSERT_EQ(csvRows.size(), 13u);
    EXPECT_EQ(csvRows[0], "hijriYear,hijriMonth,monthName,firstDay,decisionEvening,conjunctionUtc,criterion,judgedAt,"
                          "conditionsMet,heldLatitude,heldLongitude,heldSunsetUtc,americasException");
    for (std::size_t i = 1; i < csvRows.size(); ++i)
        EXPECT_EQ(std::count(csvRows[i].begin(), csvRows[i].end(), ','), 12) << csvRows[i];
    EXPECT_EQ(csvRows[10].substr(0, 34), "1446,10,Shawwal,2025-03-30,2025-03");
    EXPECT_EQ(csvRows[10].substr(csvRows[10].size() - 5), ",true");  // by the exception of the Americas
}

// The iCalendar file: one all-day event a month, valid by libical, the
// same bytes again in a second run.
TEST(CalendarCommand, AnICalendarFileOfTheMonths) {
    test::ScratchDirectory scratch;
    const std::vector<std::string> words = {"calendar", "--criterion", "umm-al-qura", "--hijri-year", "1445",
                                            "--ics", "months.ics"};
    const test::Outcome run = test::command(words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::ostringstream text;
    text << std::ifstream("months.ics", std::ios::binary).rdbuf();
    const std::string ics = text.str();
    EXPECT_EQ(ics.substr(0, 17), "BEGIN:VCALENDAR\r\n");
    for (const std::string& line : lines(ics)) EXPECT_LE(line.size(), 76u) << line;  // 75 octets and the CR

    icalcomponent* calendar = icalparser_parse_string(ics.c_str());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    EXPECT_EQ(icalrestriction_check(calendar), 1);
    std::set<std::string> uids;
    std::vector<std::string> starts;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        uids.insert(icalcomponent_get_uid(e));
        const icaltimetype start = icalcomponent_get_dtstart(e);
        EXPECT_TRUE(start.is_date);
        starts.push_back(icaltime_as_ical_string(start));
    }
    icalcomponent_free(calendar);
    EXPECT_EQ(uids.size(), 12u);
    ASSERT_EQ(starts.size(), 12u);
    EXPECT_EQ(starts[8], "20240311");
    EXPECT_TRUE(uids.contains("1445-09-umm-al-qura-Mecca@lunovis"));

    ASSERT_EQ(test::command(words).status, 0);
    std::ostringstream again;
    again << std::ifstream("months.ics", std::ios::binary).rdbuf();
    EXPECT_EQ(again.str(), ics);
}

TEST(CalendarCommand, RefusesWhatItCannotDo) {
    test::ScratchDirectory scratch;
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string message;
    };
    const std::vector<std::string> year = {"--hijri-year", "1445"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> words = {"calendar"};
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const std::vector<Case> cases = {
        {with({"--criterion", "uihc"}), 2, "lunovis calendar: --hijri-year Y is wanted\n"},
        {with({"--hijri-year", "1445"}), 2, "lunovis calendar: --criterion NAME is wanted\n"},
        {with({"--criterion", "uihc", "--hijri-year", "0"}), 2, "--hijri-year: "},
        {with({"--criterion", "uihc", "--hijri-year", "1521"}), 2, "--hijri-year: "},
        {with({"--criterion", "uihc", "--hijri-year", "1445", "--to-hijri-year", "1444"}), 2,
         "lunovis calendar: --to-hijri-year: the last Hijri year comes before the first\n"},
        {with({"--criterion", "kepler", "--hijri-year", "1445"}), 2, "--criterion: 'kepler' is not a criterion"},
        {with({"--criterion", "mabims", "--hijri-year", "1445", "--country", "ZZ"}), 2,
         "lunovis calendar: --country: no place of the gazetteer is in the country ZZ\n"},
        {with({"--criterion", "yallop", "--hijri-year", "1445"}), 2,
         "lunovis calendar: --place: yallop is judged at a place: give one\n"},
        {with({"--criterion", "umm-al-qura", "--hijri-year", "1445", "--place", "London"}), 2,
         "lunovis calendar: --place: umm-al-qura is judged at Mecca, not at a place given\n"},
        {with({"--criterion", "uihc", "--hijri-year", "1445", "--lat", "1", "--lon", "2"}), 2,
         "lunovis calendar: --place: uihc is judged on the whole globe, not at a place given\n"},
        {with({"--criterion", "mabims", "--hijri-year", "1445", "--place", "Jakarta"}), 2,
         "lunovis calendar: --place: mabims is judged in a country (--country), not at a place given\n"},
        {with({"--criterion", "uihc", "--hijri-year", "1445", "--country", "TR"}), 2,
         "lunovis calendar: --country: uihc is not judged in a country\n"},
        {with({"--criterion", "fcna", "--hijri-year", "1445", "--json", "--csv"}), 2,
         "lunovis calendar: --json, --csv and --ics exclude each other\n"},
        {with({"--criterion", "fcna", "--hijri-year", "1445", "--ics", "missing/months.ics"}), 1, "missing/months.ics"},
    };
    for (const Case& c : cases) {
        const test::Outcome run = test::command(c.words);
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace lunovis
