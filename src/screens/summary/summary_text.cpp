#include "summary/summary_text.h"

#include "program/state.h"
#include "ui/format.h"

namespace lunovis {

void writeLabel(State& state, int column, std::string_view text) {
    state.con.textColor(platform::White);
    state.con.gotoXY(column, state.con.whereY());
    state.con.write(text);
}

void writeValue(State& state, std::string_view text) {
    state.con.textColor(platform::LightGrey);
    state.con.write(text);
}

void writeAlignedValue(State& state, double value, int width, int decimals, int column) {
    state.con.textColor(platform::LightGrey);
    writeAligned(state, value, width, decimals, column);
}

void writeSexagesimal(State& state, double value, int column, std::string_view marks) {
    state.con.gotoXY(column, state.con.whereY());
    formatDMS(state, value, marks);
}

void writeTimeOfDay(State& state, double hours, int column, int markColumn) {
    platform::Console& con = state.con;
    const std::uint8_t colours = con.textAttr();
    writeSexagesimal(state, hours, column, hourMarks);
    con.setTextAttr(colours);
    if (state.prefs.summerTimeActive == 1) {
        con.gotoXY(markColumn, con.whereY());
        con.write('*');
    }
    con.gotoXY(markColumn + 1, con.whereY());
    con.write(timeModeOf(state.prefs) == TimeMode::universal ? "UT" : "LT");
}

}  // namespace lunovis
