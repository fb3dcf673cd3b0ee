#include "app/commands/calendar_command.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/commands/forms.h"
#include "app/commands/output_file.h"
#include "app/commands/report.h"
#include "app/commands/session.h"
#include "base/json_text.h"
#include "base/text_format.h"
#include "platform/files.h"
#include "products/calendar_request.h"
#include "products/iso_time.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry yearEntries[] = {
    {"--hijri-year", "Y", "the first Hijri year (1 to 1520 AH)"},
    {"--to-hijri-year", "Y2", "the last Hijri year (default the first)"},
};
constexpr OptionEntry calendarOutputEntries[] = {
    {"--json", "", "one JSON object a line per month instead of the table"},
    {"--csv", "", "the months as CSV with a header line instead of the table"},
    {"--ics", "FILE", "the months as an iCalendar file (RFC 5545), one all-day event a month"},
};
const OptionGroup yearOptions{yearEntries};
const OptionGroup calendarOutputOptions{calendarOutputEntries};

std::string dateText(double dayNumber) { return isoDate(dayNumberToDate(dayNumber)); }

// "2024-03-10 09:01": an instant in UT to the minute.
std::string minuteText(double universal) {
    const std::string iso = isoUniversal(universal);
    return iso.substr(0, 10) + ' ' + iso.substr(11, 5);
}

// "12.0N 75.0W": a place in degrees to a tenth.
std::string placeText(double latitude, double longitude) {
    return fixedText(std::fabs(latitude), 0, 1) + (latitude < 0 ? 'S' : 'N') + ' ' + fixedText(std::fabs(longitude), 0, 1) +
           (longitude < 0 ? 'W' : 'E');
}

// The verdict as the table shows it: "met", "not met", or where the
// conditions first held and the UT of that sunset.
std::string verdictText(const CalendarVerdict& v) {
    if (!v.begins) return "not met";
    if (!v.latitude) return "met";
    return "met at " + placeText(*v.latitude, *v.longitude) + " " + minuteText(*v.sunsetUt).substr(11) + " UT" +
           (v.americasException ? " (Americas)" : "");
}

// "judged at Mecca", "judged in ID", "judged on the globe".
std::string judgedText(const CriterionEntry& entry, const std::string& where) {
    const bool globe = entry.scope == CriterionScope::globe;
    return std::string("judged ") + (globe ? "on the " : entry.scope == CriterionScope::country ? "in " : "at ") + where;
}

// The table: one line a month.
void printTable(std::ostream& out, const std::vector<CalendarMonth>& months, const CriterionEntry& entry,
                const std::string& where) {
    out << "Hijri months by " << entry.shortName << ", " << judgedText(entry, where) << "\n\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-4s %2s %-15s %-11s %-17s %-46s %s\n", "AH", "No", "Month", "Decided on",
                  "Conjunction (UT)", "Verdict", "First day");
    out << line;
    for (const CalendarMonth& m : months) {
        std::snprintf(line, sizeof line, "%-4d %2d %-15s %-11s %-17s %-46s %s\n", m.year, m.month,
                      std::string(m.name).c_str(), dateText(m.decisionEvening).c_str(),
                      minuteText(m.conjunctionUt).c_str(), verdictText(m.verdict).c_str(), dateText(m.firstDay).c_str());
        out << line;
    }
}

// A CSV cell: quoted when it holds a comma, a quote or a line end.
std::string csvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void printCsv(std::ostream& out, const std::vector<CalendarMonth>& months, const CriterionEntry& entry,
              const std::string& where) {
    out << "hijriYear,hijriMonth,monthName,firstDay,decisionEvening,conjunctionUtc,criterion,judgedAt,conditionsMet,"
           "heldLatitude,heldLongitude,heldSunsetUtc,americasException\n";
    for (const CalendarMonth& m : months) {
        const CalendarVerdict& v = m.verdict;
        out << m.year << ',' << m.month << ',' << csvCell(std::string(m.name)) << ',' << dateText(m.firstDay) << ','
            << dateText(m.decisionEvening) << ',' << isoUniversal(m.conjunctionUt) << ',' << entry.word << ','
            << csvCell(where) << ',' << (v.begins ? "true" : "false") << ','
            << (v.latitude ? fixedText(*v.latitude, 0, 2) : "") << ',' << (v.longitude ? fixedText(*v.longitude, 0, 2) : "")
            << ',' << (v.sunsetUt ? isoUniversal(*v.sunsetUt) : "") << ',' << (v.americasException ? "true" : "false")
            << '\n';
    }
}

// "20240311" and "20240310T090102Z": a date and an instant in UTC as
// iCalendar writes them.
std::string icsDate(double dayNumber) {
    std::string iso = dateText(dayNumber);
    std::erase(iso, '-');
    return iso;
}

std::string icsInstant(double universal) {
    std::string iso = isoUniversal(universal);
    std::erase(iso, '-');
    std::erase(iso, ':');
    return iso;
}

// A TEXT value: backslash, semicolon, comma and line end escaped.
std::string icsText(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == ';' || c == ',') escaped += '\\';
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

// A content line folded after 75 octets (never inside a UTF-8 character),
// ended by CRLF.
std::string icsLine(std::string_view line) {
    constexpr std::size_t octets = 75;
    std::string folded;
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
        std::size_t length = 1;
        while (!continuation && i + length < line.size() && (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80)
            ++length;
        if (!continuation && width + length > octets) {
            folded += "\r\n ";
            width = 1;
        }
        folded += line[i];
        ++width;
    }
    return folded + "\r\n";
}

// The UID of a month: the criterion, where it is judged and the month, the
// same in every run.
std::string monthUid(const CalendarMonth& m, const CriterionEntry& entry, const std::string& where) {
    std::string place;
    for (const char c : where) place += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return std::to_string(m.year) + "-" + (m.month < 10 ? "0" : "") + std::to_string(m.month) + "-" +
           std::string(entry.word) + "-" + place + "@lunovis";
}

// The iCalendar object of the months (RFC 5545): an all-day event a month
// on its first day; its stamp is the conjunction, so that a run again
// writes the same bytes.
std::string icsCalendar(const std::vector<CalendarMonth>& months, const CriterionEntry& entry, const std::string& where) {
    std::string ics = icsLine("BEGIN:VCALENDAR") + icsLine("VERSION:2.0") +
                      icsLine("PRODID:-//Lunovis//Hijri calendar//EN") + icsLine("CALSCALE:GREGORIAN");
    for (const CalendarMonth& m : months) {
        const std::string summary = "1 " + std::string(m.name) + " " + std::to_string(m.year) + " AH";
        const std::string description = std::string(entry.shortName) + ", " + judgedText(entry, where) + ": decided on " +
                                        dateText(m.decisionEvening) + ", " + verdictText(m.verdict) +
                                        "; conjunction " + minuteText(m.conjunctionUt) + " UT";
        ics += icsLine("BEGIN:VEVENT") + icsLine("UID:" + monthUid(m, entry, where)) +
               icsLine("DTSTAMP:" + icsInstant(m.conjunctionUt)) + icsLine("DTSTART;VALUE=DATE:" + icsDate(m.firstDay)) +
               icsLine("DTEND;VALUE=DATE:" + icsDate(m.firstDay + 1)) + icsLine("SUMMARY:" + icsText(summary)) +
               icsLine("DESCRIPTION:" + icsText(description)) + icsLine("TRANSP:TRANSPARENT") + icsLine("END:VEVENT");
    }
    return ics + icsLine("END:VCALENDAR");
}

UsageError requestError(const CalendarRequestError& e) {
    switch (e.parameter) {
    case CalendarParameter::years: return {"--to-hijri-year: " + e.message, "--to-hijri-year"};
    case CalendarParameter::criterion: return {"--criterion: " + e.message, "--criterion"};
    case CalendarParameter::place: return {"--place: " + e.message, "--place"};
    case CalendarParameter::country: break;
    }
    return {"--country: " + e.message, "--country"};
}

int runCalendarCommand(const Arguments& args, const CommandContext& context) {
    const auto first = args.integer("--hijri-year", firstCalendarYear, lastCalendarYear);
    if (!first) throw UsageError{"--hijri-year Y is wanted", "--hijri-year"};
    if (!args.has("--criterion")) throw UsageError{"--criterion NAME is wanted", "--criterion"};
    const auto ics = args.text("--ics");
    if ((args.has("--json") ? 1 : 0) + (args.has("--csv") ? 1 : 0) + (ics ? 1 : 0) > 1)
        throw UsageError{"--json, --csv and --ics exclude each other"};

    Session session(context);
    State& state = session.state();
    applyComputingOptions(args, state.prefs);
    CalendarRequest request;
    request.firstYear = *first;
    request.lastYear = args.integer("--to-hijri-year", firstCalendarYear, lastCalendarYear).value_or(*first);
    request.options = observingOptionsOf(state.prefs);
    const CriterionEntry& entry = criterionEntry(request.options.criterion);
    applyCalendarPlace(placeRequestOf(args), request, state, context.err);
    if (const auto problem = calendarRequestFault(request)) throw requestError(*problem);
    // The output file is opened before the work, so that a path that cannot
    // be written is refused at once.
    std::optional<OutputFile> icsFile;
    if (ics) icsFile.emplace(context, *ics);

    // A rule of a country judges the gazetteer's places of the country.
    const auto gazetteer = entry.scope == CriterionScope::country
                               ? Gazetteer::read(platform::resolveDataFile(context.dataDirectory, gazetteerFileName))
                               : std::nullopt;
    const CalendarRun run = runCalendar(request, gazetteer ? &*gazetteer : nullptr);
    if (run.fault) throw requestError(*run.fault);
    const std::string where = calendarWhere(request);
    if (icsFile) {
        icsFile->stream() << icsCalendar(run.months, entry, where);
        icsFile->finish();
    } else if (args.has("--csv")) {
        printCsv(context.out, run.months, entry, where);
    } else if (args.has("--json")) {
        Report report(context.out, true);
        for (const CalendarMonth& m : run.months) report.print(calendarMonthFields(m, request.options, where));
    } else {
        printTable(context.out, run.months, entry, where);
    }
    return 0;
}

}  // namespace

Fields calendarMonthFields(const CalendarMonth& m, const ObservingOptions& options, const std::string& where) {
    Fields f;
    f.number("hijriYear", "Year", m.year, 0);
    f.number("hijriMonth", "Month", m.month, 0);
    f.text("monthName", "Name", m.name);
    f.add("firstDay", "First day", jsonText(dateText(m.firstDay)), dateText(m.firstDay));
    f.add("decisionEvening", "Decided on", jsonText(dateText(m.decisionEvening)), dateText(m.decisionEvening));
    f.instant("conjunction", "Conjunction", Instant{m.conjunctionUt, std::nullopt, m.conjunction},
              minuteText(m.conjunctionUt) + " UT");
    const std::string name = criterionName(options);
    criterionField(f, "Criterion", options.criterion, name, name);
    f.utf8Text("judgedAt", "Judged at", where);
    f.flag("conditionsMet", "Conditions met", m.verdict.begins);
    const CalendarVerdict& v = m.verdict;
    if (v.latitude) {
        f.add("heldAt",  "Held at",
              "{\"latitude\":" + fixedText(*v.latitude, 0, 2) + ",\"longitude\":" + fixedText(*v.longitude, 0, 2) +
                  ",\"sunset\":{\"utc\":" + jsonText(isoUniversal(*v.sunsetUt)) + "}}",
              verdictText(v));
    } else {
        f.none("heldAt", "Held at", v.begins ? "judgedAtOnePlace" : "notMet", "");
    }
    f.flag("americasException", "", v.americasException);
    return f;
}

void applyCalendarPlace(const PlaceRequest& place, CalendarRequest& request, State& state, std::ostream& err) {
    if (!place.name && !place.latitude) {
        request.country = place.country;
        return;
    }
    applyPlaceRequest(place, state, err);
    const Site& site = state.site;
    const CommandPlace& commandPlace = state.commandPlace;
    const double zone = commandPlace.zone ? 15.0 * commandPlace.offset.standardOffsetSeconds / 3600 : double(site.timeZone);
    request.place = Place{site.latitude, site.longitude, zone, static_cast<double>(site.height)};
    request.placeName = commandPlace.name.empty() ? placeText(site.latitude, site.longitude) : commandPlace.name;
}

const Command calendarCommand{
    "calendar",
    "calendar --hijri-year Y [--to-hijri-year Y2] --criterion NAME [options]",
    "the Hijri months of years under a rule: when each begins",
    "Lists the months of the Hijri years Y to Y2 as the criterion decides\n"
    "them: each month is decided on the evening of the 29th of the month\n"
    "before, by the criterion's own count; when its conditions hold that\n"
    "evening the next day is the 1st, else the month before completes 30\n"
    "days.  The rules of the official calendars are judged where their entry\n"
    "says (umm-al-qura at Mecca, mabims at any place of Indonesia or of\n"
    "--country CODE, uihc and fcna on the globe); any other criterion at the\n"
    "place given, as its sightings make the calendar.  For each month: its\n"
    "number and name, the decision evening, the conjunction (UT), the verdict\n"
    "(for a regional or global rule where and when its conditions first held)\n"
    "and the first day.  docs/criteria.md states every rule and its source.",
    {yearOptions, criterionOptions, placeOptions, positionOptions, calendarOutputOptions, dataOptions},
    runCalendarCommand,
};

}  // namespace lunovis::commands
