// `lunovis summary` and `lunovis hijri` against the summary screens: for the
// same place and moment every value the command prints carries the digits
// the header and the four pages show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/commands/commands.h"
#include "screens/summary/summary_rig.h"

namespace lunovis {
namespace {

using test::SummaryMoment;
using test::SummaryPlace;

// The numbers, words and the summer mark of a text, in order: what has to
// agree between a screen and a command (blanks, degree and minute marks
// are layout).
std::vector<std::string> tokens(const std::string& text) {
    // Numbers are tried before words, so "12h 05m" gives 12, h, 05, m. A hyphen directly before a
    // digit belongs to the number: "2024-03-11" gives 2024, -03, -11, so dates agree only if both
    // sides write them with the same separators. The bytes of a degree sign match nothing and drop
    // out.
    static const std::regex token(R"(-?\d+(\.\d+)?|[A-Za-z?!]+|\*)");
    std::vector<std::string> all;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        all.push_back(it->str());
    return all;
}

// The command's text output as "Group/Label" -> value.
std::map<std::string, std::string> fieldsOf(const std::string& output) {
    // The layout alone tells headings from values: a line is a heading when the line right after
    // it is indented deeper. With "Place" followed by "  Name  Xanadu", the first line opens a
    // group and the second is stored as "Place/Name" -> "Xanadu". A path that occurs twice keeps
    // its last value.
    std::map<std::string, std::string> fields;
    // A stack of the headings still open, with indents growing towards the back. A line at the
    // same or a smaller indent closes the groups it is no longer inside.
    std::vector<std::pair<std::size_t, std::string>> groups;  // indent, heading
    std::istringstream in(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t indent = line.find_first_not_of(' ');
        // A blank line is no field and closes no group.
        if (indent == std::string::npos) continue;
        while (!groups.empty() && groups.back().first >= indent) groups.pop_back();
        // Two blanks end the label, so labels may hold single blanks, as "Moon Alt" does.
        const std::size_t gap = line.find("  ", indent);
        const std::string label = line.substr(indent, gap == std::string::npos ? std::string::npos : gap - indent);
        // The search result for a blank next line is npos, which is greater than any indent.
        // Without the second test a value followed by a blank line would count as a heading.
        const bool heading = i + 1 < lines.size() && lines[i + 1].find_first_not_of(' ') > indent &&
                             lines[i + 1].find_first_not_of(' ') != std::string::npos;
        std::string path;
        for (const auto& g : groups) path += g.second + "/";
        if (heading) {
            groups.emplace_back(indent, label);
            continue;
        }
        // A label with nothing after it is stored with an empty value rather than left out, so a
        // lookup can tell an empty field from a missing one.
        const std::size_t value = gap == std::string::npos ? std::string::npos : line.find_first_not_of(' ', gap);
        fields[path + label] = value == std::string::npos ? "" : line.substr(value);
    }
    return fields;
}

// One input for both sides: screenOfPage feeds it to the rig and commandFor turns it into options.
// universalTime comes last and defaults to false, so most cases can omit it.
struct Case {
    SummaryPlace place;
    SummaryMoment moment;
    bool universalTime = false;
};

// The command line of the same input as the summary rig's key script.
std::vector<std::string> commandFor(const std::string& command, const Case& c) {
    // Seventeen significant digits are enough for a double to survive the trip through text
    // unchanged, so printing adds no difference of its own to the coordinates.
    const auto decimal = [](double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    // The dialog takes whole minutes of arc.
    const auto minutes = [](double value) {
        // The rounding works on the absolute value: 21.4225 has 25.35 minutes and becomes 21 +
        // 25/60, while -0.1667 has 10.002 and becomes -10/60. Passing the unrounded value would
        // put the command at a slightly different place from the screens.
        const double degrees = std::trunc(std::fabs(value));
        double whole = degrees + std::round((std::fabs(value) - degrees) * 60) / 60.0;
        // The sign comes from the input and not from the whole degrees, which are 0 for -0.1667
        // and would lose the west side.
        return value < 0 ? -whole : whole;
    };
    char date[16], time[16];
    const SummaryMoment& m = c.moment;
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", m.year, m.month, m.day);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", m.hour, m.minute, m.second);
    // Name and height are given too because row 2 of the screen is compared with them. Summer time
    // and the time scale are spelled out in both directions, so no default decides them.
    std::vector<std::string> words = {command, "--place", "Xanadu", "--lat", decimal(minutes(c.place.latitude)),
                                      "--lon", decimal(minutes(c.place.longitude)), "--tz",
                                      std::to_string(c.place.zoneHours), "--height", "0", "--date", date,
                                      "--time", time, c.place.summerTime ? "--summer" : "--no-summer",
                                      c.universalTime ? "--ut" : "--lt", "--data-dir", LUNOVIS_DATA_DIR};
    return words;
}

// A status other than 0 fails the test with the command's error text, but the output is still
// returned and the comparisons go on.
std::string runCommand(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    EXPECT_EQ(commands::runCommand(words, LUNOVIS_DATA_DIR, out, err), 0) << err.str();
    return out.str();
}

// The screen rows of one page of the summary for the case.
std::vector<std::string> screenOfPage(const Case& c, int page) {
    // Page 1 needs no extra key, and each later page needs one more Enter: page 3 gets
    // "{ENTER}{ENTER}".
    std::string enters;
    for (int i = 1; i < page; ++i) enters += "{ENTER}";
    test::SummaryRig s(c.place, c.moment, enters);
    // The state has to be set before run(), which plays the key script. Time mode 1 here is the
    // counterpart of --ut on the command line.
    s.rig.state.dataDirectory = LUNOVIS_DATA_DIR;
    if (c.universalTime) s.rig.state.prefs.timeMode = 1;
    EXPECT_TRUE(s.run());
    // Element 0 stays empty so that the index equals the screen row, 1 to 25.
    std::vector<std::string> rows(26);
    for (int r = 1; r <= 25; ++r) rows[static_cast<std::size_t>(r)] = s.rig.row(r);
    return rows;
}

// The tokens of a screen row without its labels.
std::vector<std::string> rowTokens(std::string row, const std::vector<std::string>& labels) {
    // Each label removes only its first occurrence in what is left of the row, so a word that
    // appears twice has to be listed twice, as "Apparent" is for row 5. A missing label is
    // reported and the remaining ones are still removed.
    for (const std::string& label : labels) {
        const std::size_t at = row.find(label);
        EXPECT_NE(at, std::string::npos) << "'" << label << "' in '" << row << "'";
        if (at == std::string::npos) continue;
        row.erase(at, label.size());
        // The blank keeps the values on either side of a label apart; without it "5Mag:6" would
        // turn into the single number 56.
        row.insert(at, 1, ' ');
    }
    return tokens(row);
}

// The tokens of the command's fields, one after the other.
std::vector<std::string> fieldTokens(const std::map<std::string, std::string>& fields,
                                     const std::vector<std::string>& names) {
    std::vector<std::string> all;
    for (const std::string& name : names) {
        const auto it = fields.find(name);
        EXPECT_NE(it, fields.end()) << name;
        // A missing field is reported by name and adds no tokens, so the caller's comparison
        // usually fails as well.
        if (it == fields.end()) continue;
        for (const std::string& t : tokens(it->second)) all.push_back(t);
    }
    return all;
}

// The order of the fields matters, since their tokens are joined and compared as one sequence with
// the row read from left to right.
struct Row {
    int row;
    std::vector<std::string> labels;  // on the screen
    std::vector<std::string> fields;  // of the command, in the screen's order
};

// The comparison is complete in both directions: a word or number left on the row after its labels
// are removed fails just as a missing one does.
void expectRows(const std::vector<std::string>& screen, const std::map<std::string, std::string>& fields,
                const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE("screen row " + std::to_string(r.row) + ": " + screen[static_cast<std::size_t>(r.row)]);
        EXPECT_EQ(rowTokens(screen[static_cast<std::size_t>(r.row)], r.labels), fieldTokens(fields, r.fields));
    }
}

// The rows of a page with the Moon and the Sun in the sky (pages 1 to 3),
// the band starting at screen row firstRow.
std::vector<Row> skyRows(const std::string& page, int firstRow, bool pageOne) {
    // The page argument is the heading of the command's group without its slash. The age label is
    // spelled differently on page 1, and rowTokens needs the exact text.
    const std::string p = page + "/";
    const std::string age = pageOne ? " Moon Age:" : " Moon Age: ";
    return {
        {firstRow, {" Moon Alt:", " Moon Azi:"}, {p + "Moon Alt", p + "Moon Azi"}},
        {firstRow + 1, {" Sun Alt:", " Sun Azi:"}, {p + "Sun Alt", p + "Sun Azi"}},
        {firstRow + 2, {" Rel Alt:", " Rel Azi:"}, {p + "Rel Alt", p + "Rel Azi"}},
        {firstRow + 3, {" Elongation:", age}, {p + "Elongation", p + "Moon Age (h)"}},
        {firstRow + 4,
         {" Phase:", "Mag:", "Width:", " Semi-Diam:", " Distance:"},
         {p + "Phase", p + "Mag", p + "Width", p + "Semi-Diam", p + "Distance"}},
    };
}

const std::vector<Case> cases = {
    {{21.4225, 39.8262, 3}, {2024, 3, 11, 19, 0, 0}},
    {{51.5, -0.1667, 0, true}, {2024, 7, 5, 21, 30, 15}},
    {{-33.9167, 18.4667, 2}, {2023, 12, 13, 5, 10, 0}},
    {{69.65, 18.95, 1}, {2024, 6, 20, 12, 0, 0}},  // the Sun does not set
    {{40.7, -74.0, -5, true}, {2024, 3, 31, 23, 45, 0}, true},
    {{51.5, -0.1, 0}, {2024, 3, 19, 12, 0, 0}, true},  // waxing: the new moon before
    {{51.5, -0.1, 0}, {2024, 4, 5, 12, 0, 0}, true},   // waning: the new moon after
    // The evening's Moon sets after the clock's midnight (the date has no
    // moonset), and after 0h UT.
    {{48.3833, -4.4833, 1, true}, {2024, 6, 7, 22, 44, 0}},
    {{40.7, -74.0, -5, true}, {2024, 4, 9, 18, 30, 0}, true},
};

class SummaryCommand : public testing::TestWithParam<Case> {};

// The command runs once and its fields serve all four pages, while each page is reached by a fresh
// run of the rig. Lookups with f.at throw when a field is absent, which ends the test for that
// case.
TEST_P(SummaryCommand, PrintsTheDigitsOfTheHeaderAndTheFourPages) {
    test::ScratchDirectory dir;
    const Case& c = GetParam();
    const std::vector<std::string> page1 = screenOfPage(c, 1);
    const std::map<std::string, std::string> f = fieldsOf(runCommand(commandFor("summary", c)));

    // Row 2 without the position model's words, which the command gives as yes or no.
    const std::string placeRow = page1[2];
    // The labels of row 2 depend on the settings shown in it, so they are chosen from the row
    // itself. Left in place, "Topo" or "Refrac" would remain as words with no matching field.
    expectRows(page1, f,
               {
                   {2,
                    {"TZ:", "Ht:", "JD:", placeRow.find("Topo") != std::string::npos ? "Topo" : "Geo ",
                     placeRow.find("Refrac ON") != std::string::npos ? "Refrac ON" : "Refrac OFF"},
                    {"Place/Name", "Place/Latitude", "Place/Longitude", "Place/Time zone (h)", "Place/Height",
                     "Julian Day"}},
                   {3, {" Mag Dec:  ", "  Date: "}, {"Magnetic declination", "Date"}},
                   {4, {" Delta T (TD-UT):", "Time:"}, {"Delta T (TD-UT)", "Time"}},
                   {5, {"Sunrise: ", "Sunset: ", "Apparent", "Apparent"}, {"Sunrise", "Sunset"}},
                   {17, {" Sunrise-Moonrise:", " Sunset-Moonset:"}, {"Sunrise-Moonrise", "Sunset-Moonset"}},
               });
    // The rise and set rows: their time (or message), the next-day note, the azimuth.
    for (const auto& [row, label, group] : {std::tuple{15, " Moon Rise: ", "Moon rise"}, {16, " Moon Set:  ", "Moon set"}}) {
        std::vector<std::string> labels = {label};
        std::vector<std::string> names = {group};
        // The azimuth is looked for on the screen only when the command prints one, because an
        // absent label would count as a failure.
        if (f.contains(std::string(group) + " azimuth")) {
            labels.push_back(" Azimuth:");
            names.push_back(std::string(group) + " azimuth");
        }
        std::vector<std::string> screen = rowTokens(page1[static_cast<std::size_t>(row)], labels);
        // The words of the next-day note are taken out of both sides, so where they stand relative
        // to the azimuth does not affect the comparison.
        std::erase(screen, "next");
        std::erase(screen, "day");
        std::vector<std::string> expected = fieldTokens(f, names);
        std::erase(expected, "next");
        std::erase(expected, "day");
        EXPECT_EQ(screen, expected) << page1[static_cast<std::size_t>(row)];
    }
    // New and full moon, perigee and apogee: date, JDE, time of day.
    for (const auto& [row, label, group] : {std::tuple{19, " New Moon:", "New Moon"}, {20, " Full Moon:", "Full Moon"},
                                            {21, " Perigee:", "Perigee"}, {22, " Apogee:", "Apogee"}}) {
        std::vector<std::string> screen = rowTokens(page1[static_cast<std::size_t>(row)], {label, " JDE: "});
        EXPECT_EQ(screen, fieldTokens(f, {group})) << page1[static_cast<std::size_t>(row)];
    }

    // Page 1 rows: Moon Alt 7, Moon Dec 8, Sun Alt 9, Sun Dec 10, Rel 11, Elongation 12, Phase 13.
    std::vector<Row> rows = {
        {7, {" Moon Alt:", " Moon Azi:"}, {"At the time given/Moon Alt", "At the time given/Moon Azi"}},
        {8, {" Moon Dec:", " Moon RA:"}, {"At the time given/Moon Dec", "At the time given/Moon RA"}},
        {9, {" Sun Alt:", " Sun Azi:"}, {"At the time given/Sun Alt", "At the time given/Sun Azi"}},
        {10, {" Sun Dec:", " Sun RA:"}, {"At the time given/Sun Dec", "At the time given/Sun RA"}},
    };
    // With 9 as first row the helper yields rows 9 to 13, but page 1 has declination rows in
    // between and its altitudes at 7 and 9. Only rows 11 to 13 fall in the same place, so the
    // others are listed by hand above.
    for (Row r : skyRows("At the time given", 9, true))
        if (r.row >= 11) rows.push_back(r);
    expectRows(page1, f, rows);

    const std::vector<std::string> page2 = screenOfPage(c, 2);
    // Without a sunset there is no moment to compute the page for, so only the message is
    // compared.
    if (f.at("At sunset/New Moon Visibility") == "No sunset today!") {
        EXPECT_NE(page2[10].find("No sunset today!"), std::string::npos);
    } else {
        std::vector<std::string> verdict = rowTokens(page2[8], {" New Moon Visibility "});
        // The criterion comes before the verdict on the screen, hence this order of fields.
        EXPECT_EQ(verdict, fieldTokens(f, {"At sunset/Criterion", "At sunset/New Moon Visibility"}));
        expectRows(page2, f, skyRows("At sunset", 9, false));
    }

    const std::vector<std::string> page3 = screenOfPage(c, 3);
    // The escapes are the UTF-8 bytes of the degree sign and must match the command's heading byte
    // for byte, since the heading is part of each key.
    const std::string p3 = "When the Sun is 5\xC2\xB0 below the horizon/";
    if (f.at(p3 + "Time") == "Sun does not reach -5 deg today!") {
        EXPECT_NE(page3[10].find("Sun does not reach -5 deg today!"), std::string::npos);
    } else {
        // The 5 of the title is removed with its label, otherwise it would count as a value. When
        // the best time is empty no label is expected, and row 8 must then hold no words or
        // numbers at all.
        expectRows(page3, f,
                   {{7, {" WHEN SUN IS ~5", " BELOW HORIZON>", " Time: "}, {p3 + "Time"}},
                    {8, f.at(p3 + "\"Best\" Time").empty() ? std::vector<std::string>{} : std::vector<std::string>{"\"Best\" Time: "},
                     {p3 + "\"Best\" Time"}}});
        // skyRows adds its own slash, so the one at the end of p3 is cut off.
        expectRows(page3, f, skyRows(p3.substr(0, p3.size() - 1), 9, false));
    }

    const std::vector<std::string> page4 = screenOfPage(c, 4);
    const std::string h = "Hijri calendar/";
    std::vector<std::string> first = rowTokens(page4[9], {" starts at sunset on: "});
    std::vector<std::string> expected = fieldTokens(f, {h + "Day of month", h + "Month", h + "Year (AH)"});
    // The screen writes AH after the year, while the command has it in the field's label, so the
    // token is added by hand between the year and the starting date.
    expected.push_back("AH");
    const std::vector<std::string> starts = fieldTokens(f, {h + "Starts at sunset on"});
    expected.insert(expected.end(), starts.begin(), starts.end());
    EXPECT_EQ(first, expected) << page4[9];
    expectRows(page4, f,
               {{10, {" & ends at sunset on: "}, {h + "Ends at sunset on"}},
                {11, {" Hijri Day Number:"}, {h + "Hijri Day Number"}},
                {12, {" Islamic Lunation No:", "Astronomical Lunation No:"}, {h + "Islamic Lunation No", h + "Astronomical Lunation No"}}});
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (f.at(h + "Crescent first seen").rfind("Not seen", 0) == 0)
        EXPECT_NE(page4[13].find("Not seen in first 3 days- date approximate!"), std::string::npos);
    else
        expectRows(page4, f, {{13, {" Crescent first seen: ", "Criterion: "}, {h + "Crescent first seen", h + "Criterion"}}});

    // The Hijri command prints page 4 the same.
    const std::map<std::string, std::string> hijri = fieldsOf(runCommand(commandFor("hijri", c)));
    // The hijri command prints these fields without a heading, so its keys lack the "Hijri
    // calendar/" prefix. Whole strings are compared here, blanks included.
    for (const char* name : {"Day of month", "Month", "Year (AH)", "Starts at sunset on", "Hijri Day Number",
                             "Islamic Lunation No", "Crescent first seen", "Criterion"})
        EXPECT_EQ(hijri.at(name), f.at(h + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(PlacesAndMoments, SummaryCommand, testing::ValuesIn(cases));

// The JSON of a waxing gibbous Moon nine days after its new moon.
TEST(SummaryCommandJson, TheMoonsAgeCountsFromTheNearestNewMoon) {
    test::ScratchDirectory dir;
    std::vector<std::string> words = commandFor("summary", {{51.5, -0.1, 0}, {2024, 3, 19, 12, 0, 0}, true});
    words.push_back("--json");
    const std::string json = runCommand(words);
    // From 10 March 09:00:17 to 19 March 12:00:00 is 9 days 2:59:43, or 218.995 hours, printed as
    // 219.00. The td time is 75 seconds after utc. The pieces are matched as plain text, so key
    // order and the absence of blanks count too.
    for (const char* part : {"\"newMoon\":{\"utc\":\"2024-03-10T09:00:17Z\",\"local\":\"2024-03-10T09:00:17+00:00\","
                             "\"td\":\"2024-03-10T09:01:32\"",
                             "\"fullMoon\":{\"utc\":\"2024-03-25T", "\"moonAgeHours\":219.00,"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

// Brest on 2024 June 7 under French summer time: the Moon sets at 00:02:57
// on the 8th, so the date has no moonset, and the evening is judged with
// that setting (PyEphem: lag 106.40 minutes, q 0.656), given beside the
// date's moonset as eveningMoonset.
TEST(SummaryCommandJson, TheEveningsMoonsetAfterMidnight) {
    test::ScratchDirectory dir;
    const std::string json =
        runCommand({"summary", "--lat", "48.3903", "--lon", "-4.4863", "--tz", "1", "--summer", "--height", "0",
                    "--date", "2024-06-07", "--criterion", "12", "--yallop", "best", "--json", "--data-dir",
                    LUNOVIS_DATA_DIR});
    for (const char* part :
         {"\"moonset\":null,\"moonsetStatus\":\"setsNextDay\"",
          "\"eveningMoonset\":{\"utc\":\"2024-06-07T22:02:57Z\",\"local\":\"2024-06-08T00:02:57+02:00\"}",
          "\"sunsetMoonsetLagMinutes\":106.4000,", "\"letter\":\"A\"", "\"yallopQ\":0.657,",
          "\"bestTime\":{\"utc\":\"2024-06-07T21:03:51Z\""})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

// In universal time New York's evening of 2024 April 9 ends after 0h UT:
// its Moon, 1.5 hours behind the Sun, makes that evening the first sighting
// of Shawwal by the Babylonian criterion (the lag of the date's moonset, the
// evening before, was -22.5 hours).
TEST(SummaryCommandJson, TheFirstSightingFollowsTheEveningsMoonset) {
    test::ScratchDirectory dir;
    const std::string json =
        runCommand({"hijri", "--lat", "40.7128", "--lon", "-74.0060", "--tz", "-5", "--summer", "--date", "2024-04-09",
                    "--time", "18:30", "--ut", "--criterion", "0", "--json", "--data-dir", LUNOVIS_DATA_DIR});
    EXPECT_NE(json.find("\"crescentFirstSeen\":\"2024-04-09\""), std::string::npos) << json;
}

}  // namespace
}  // namespace lunovis
