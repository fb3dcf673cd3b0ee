#include "ui/format.h"

#include "ui/context.h"

namespace lunovis {

namespace {

// The text-mode form shared by formatDMS and formatDHM.
void writeSplit(UiContext& state, double value, const SplitValue& parts, std::string_view suffixes) {
    platform::Console& con = state.con;
    con.textColor(platform::Yellow);
    const int startColumn = con.whereX();
    const bool negativeZero = parts.whole == 0 && value < 0;
    if (parts.whole < 0 || negativeZero) con.gotoXY(startColumn - 1, con.whereY());
    if (negativeZero) con.write('-');
    con.write(std::to_string(parts.whole));
    con.write(suffixAt(suffixes, 0));
    con.gotoXY(startColumn + 5, con.whereY());
    con.write(twoDigits(parts.middle));
    con.write(suffixAt(suffixes, 1));
    con.gotoXY(startColumn + 9, con.whereY());
    con.write(twoDigits(parts.last));
    con.write(suffixAt(suffixes, 2));
    con.textColor(platform::White);
}

}  // namespace

void writeAligned(UiContext& state, double value, int width, int decimals, int column) {
    const std::string text = fixedText(value, width, decimals);
    const std::size_t point = text.find('.');
    const int k = point == std::string::npos ? 0 : static_cast<int>(point) + 1;
    state.con.gotoXY(column - k, state.con.whereY());
    state.con.write(text);
}

void formatDMS(UiContext& state, double value, std::string_view suffixes) {
    writeSplit(state, value, splitDMS(value), suffixes);
}

void formatDHM(UiContext& state, double days, std::string_view suffixes) {
    writeSplit(state, days, splitDHM(days), suffixes);
}

void formatDMS(UiContext& state, double value, std::string_view suffixes, int px, int py) {
    state.machine.graphics.outTextXY(px, py, dmsText(value, suffixes));
}

void formatDHM(UiContext& state, double days, std::string_view suffixes, int px, int py) {
    state.machine.graphics.outTextXY(px, py, dhmText(days, suffixes));
}

void formatHM(UiContext& state, double value, char positive, char other) { state.con.write(hmText(value, positive, other)); }

void formatHM(UiContext& state, double value, char positive, char other, int px, int py) {
    auto& g = state.machine.graphics;
    const SplitValue parts = splitHM(value);
    const std::string text = hoursMinutesText(parts);
    g.outTextXY(px, py, text);
    if (hasSign(parts)) g.outTextXY(px + g.textWidth(text), py, std::string(1, value > 0 ? positive : other));
}

void writeMonthAbbrev(UiContext& state, int month) {
    state.con.write(monthAbbrev4(month > 12 ? month - 12 : month));
}

CalendarDate dayNumberToDate(UiContext& state, double dayNumber, int mode) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    if (mode == 1) {
        platform::Console& con = state.con;
        con.textColor(platform::Yellow);
        con.write(printedDate(date));
        con.textColor(platform::White);
    }
    return date;
}

}  // namespace lunovis
