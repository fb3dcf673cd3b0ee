#include "app/commands/eclipse_command.h"

#include <cstdio>
#include <string>

#include "app/commands/forms.h"
#include "app/commands/report.h"
#include "app/commands/session.h"
#include "eclipse/eclipse_screen.h"
#include "eclipse/eclipses.h"
#include "ui/format.h"

namespace lunovis::commands {

namespace {

std::string_view kindName(EclipseKind kind) {
    switch (kind) {
    case EclipseKind::centralTotal: return "centralTotal";
    case EclipseKind::centralAnnular: return "centralAnnular";
    case EclipseKind::centralAnnularTotal: return "centralAnnularTotal";
    case EclipseKind::nonCentralTotalOrAnnular: return "nonCentralTotalOrAnnular";
    case EclipseKind::partial: return "partial";
    case EclipseKind::umbral: return "umbral";
    case EclipseKind::penumbral: return "penumbral";
    case EclipseKind::zeroMagnitude: return "zeroMagnitude";
    case EclipseKind::missed: break;
    }
    return "missed";
}

bool hasMagnitude(EclipseKind kind) {
    return kind == EclipseKind::partial || kind == EclipseKind::umbral || kind == EclipseKind::penumbral;
}

// The date and time of greatest eclipse (TD, to the minute) as the list
// writes them: "8  Apr  2024 18:19 TD".
std::string instantText(const Eclipse& eclipse) {
    const CalendarDate date = dayNumberToDate(eclipse.greatestEclipse);
    const double hours = date.fraction * 24;
    return printedDate(date) + ' ' + (splitHM(hours).whole < 10 ? "0" : "") + hmText(hours, ' ', ' ') + "TD";
}

// A row of the list after " Max eclipse: ".
std::string rowText(const Eclipse& eclipse) { return instantText(eclipse) + "  " + eclipseDescription(eclipse); }

Fields eclipseFields(int year, bool solar, const Eclipse& eclipse) {
    Fields f;
    f.number("year", "Year", year, 0);
    f.text("type", "Eclipse", solar ? "solar" : "lunar");
    f.instant("greatestEclipse", "Max eclipse", dynamicalInstant(nullptr, eclipse.greatestEclipse), instantText(eclipse));
    f.text("kind", "Kind", kindName(eclipse.kind));
    std::string description = eclipseDescription(eclipse);
    f.text("description", "Description", description.erase(0, 1));
    if (hasMagnitude(eclipse.kind))
        f.number("magnitude", "Magnitude", eclipse.magnitude, 3);
    else
        f.none("magnitude", "Magnitude", "notGivenForThisKind", "");
    f.number("gamma", "Gamma", eclipse.gamma, 4);
    f.number("u", "u", eclipse.u, 4);
    return f;
}

}  // namespace

void printEclipses(Report& report, int year) {
    const YearEclipses eclipses = eclipsesOfYear(year);
    for (const Eclipse& e : eclipses.solar) report.print(eclipseFields(year, true, e));
    for (const Eclipse& e : eclipses.lunar) report.print(eclipseFields(year, false, e));
}

namespace {

int runEclipses(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    const auto& words = args.positional();
    if (words.empty()) throw UsageError{"YEAR is missing"};
    const int first = wholeNumber(words[0], "YEAR", firstEclipseYear, lastEclipseYear);
    const int last = words.size() == 2 ? wholeNumber(words[1], "YEAR2", first, lastEclipseYear) : first;
    const bool json = args.has("--json");
    Report report(out, json);
    for (int year = first; year <= last; ++year) {
        if (json) {
            printEclipses(report, year);
            continue;
        }
        const YearEclipses eclipses = eclipsesOfYear(year);
        // The lists as the screen writes them.
        out << (year == first ? "" : "\n") << "Year: " << year << "\n\n";
        const auto list = [&](const char* heading, const std::vector<Eclipse>& all) {
            out << heading << "\n";
            for (const Eclipse& e : all) out << " Max eclipse: " << rowText(e) << "\n";
        };
        list("Solar Eclipses:", eclipses.solar);
        out << "\n";
        list("Lunar Eclipses:", eclipses.lunar);
    }
    return 0;
}

}  // namespace

const Command eclipsesCommand{
    "eclipses",
    "eclipses YEAR [YEAR2] [options]",
    "the solar and lunar eclipses of a year or a range of years",
    "Lists the eclipses of each year from YEAR to YEAR2 (500 to 2100), as\n"
    "main-menu entry 6 does: for each year its solar eclipses, then its lunar\n"
    "eclipses, each with the date and time of greatest eclipse (TD, to the\n"
    "minute), its kind and, for partial solar and for lunar eclipses, the\n"
    "magnitude; gamma and u are the quantities the kind is decided on.",
    {outputOptions, dataOptions},
    runEclipses,
    2,
};

}  // namespace lunovis::commands
