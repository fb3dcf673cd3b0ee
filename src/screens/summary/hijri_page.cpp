#include "summary/hijri_page.h"

#include "program/state.h"
#include "hijri/hijri.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "summary/summary_pages.h"
#include "summary/summary_values.h"

namespace lunovis {

namespace {

using platform::Colour;

constexpr int longestMonth = 30;  // a longer count means no sighting came in time
// From the next Islamic lunation on, the astronomical number has a blank
// before it.
constexpr double lastLunationWithoutBlank = 16064;

}  // namespace

void showHijriPage(State& state) {
    platform::Console& con = state.con;
    const HijriMonthStart& h = state.summary.hijri;
    const double j = state.times.dayNumber;
    beginPage(state, 4);
    con.textColor(Colour::LightGreen);
    con.writeln(" HIJRI CALENDAR DATA>");
    con.writeln();

    const HijriMonth month = hijriMonthName(h.lunation);
    con.write(' ');
    con.textColor(Colour::LightRed);
    if (h.dayOfMonth > longestMonth) con.write("??");
    con.write(std::to_string(h.dayOfMonth) + ' ' + std::string(month.name) + ' ' + std::to_string(month.year) + " AH");
    con.textColor(Colour::White);
    con.gotoXY(32, con.whereY());
    con.write(" starts at sunset on: ");
    con.gotoXY(61, con.whereY());
    dayNumberToDate(state, j, 1);
    con.writeln();
    con.gotoXY(32, con.whereY());
    con.write(" & ends at sunset on: ");
    con.gotoXY(61, con.whereY());
    dayNumberToDate(state, j + 1, 1);
    con.writeln();

    con.writeln(" Hijri Day Number:    " + fixedText(hijriDayNumber(j), 2, 0));
    con.write(" Islamic Lunation No: " + fixedText(h.lunation, 1, 0));
    con.gotoXY(41, con.whereY());
    con.write("Astronomical Lunation No:");
    if (h.lunation > lastLunationWithoutBlank) con.write(' ');
    con.writeln(fixedText(astronomicalLunation(h.lunation), 1, 0));

    con.write(" Crescent first seen: ");
    if (h.lastClass == 0) {
        con.textColor(Colour::LightRed);
        con.write("Not seen in first 3 days- date approximate!");
    } else {
        con.gotoXY(23, con.whereY());
        dayNumberToDate(state, h.monthStart, 1);
        con.textColor(Colour::LightGrey);
        con.gotoXY(41, con.whereY());
        con.write("Criterion: " + criterionShortName(state.prefs.criterion, yallopMomentOf(state.prefs.yallopMoment)));
        if (state.prefs.criterion == yallopCriterion) con.write(" [A or B]");
    }
    drawSummaryKeyBar(state);
}

}  // namespace lunovis
