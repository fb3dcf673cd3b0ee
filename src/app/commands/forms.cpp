#include "app/commands/forms.h"

#include <cstdio>
#include <cstdlib>

#include "ui/format.h"

namespace lunovis::commands {

namespace {

std::string twoDigits(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", std::abs(value));
    return text;
}

}  // namespace

void angleField(Fields& f, std::string_view name, std::string_view label, double degrees) {
    f.numberAs(name, label, degrees, 3, fixedText(degrees, 0, 3) + "  " + dmsText(degrees, degreeMarks));
}

void hoursField(Fields& f, std::string_view name, std::string_view label, double hours) {
    f.numberAs(name, label, hours, 3, fixedText(hours, 0, 3) + "  " + dmsText(hours, hourMarks));
}

void sexagesimalAngleField(Fields& f, std::string_view name, std::string_view label, double degrees) {
    const SplitValue p = splitDMS(degrees);
    f.numberAs(name, label, p.whole + p.middle / 60.0 + p.last / 3600.0, 4, dmsText(degrees, degreeMarks));
}

std::string isoTimeOfDay(double hours) {
    const SplitValue p = splitDMS(hours);
    const bool negative = hours < 0 && (p.whole != 0 || p.middle != 0 || p.last != 0);
    return std::string(negative ? "-" : "") + twoDigits(p.whole) + ":" + twoDigits(p.middle) + ":" + twoDigits(p.last);
}

std::string isoDate(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string isoDate(const CalendarDate& date) {
    return isoDate(static_cast<int>(RoundEven(date.year)), static_cast<int>(RoundEven(date.month)), date.day);
}

std::string isoDuration(double hours) {
    const SplitValue p = splitDMS(hours);
    const bool negative = hours < 0 && (p.whole != 0 || p.middle != 0 || p.last != 0);
    return std::string(negative ? "-" : "") + "PT" + std::to_string(std::abs(p.whole)) + "H" +
           std::to_string(std::abs(p.middle)) + "M" + std::to_string(std::abs(p.last)) + "S";
}

void clockField(Fields& f, std::string_view name, std::string_view label, double hours, const Preferences& prefs) {
    const bool universal = prefs.timeMode == 1;
    const std::string scale = universal ? "UT" : "LT";
    f.time(name, label, {isoTimeOfDay(hours), scale},
           dmsText(hours, hourMarks) + " " + (prefs.summerTimeActive == 1 ? "*" : "") + scale);
}

void durationField(Fields& f, std::string_view name, std::string_view label, double hours) {
    f.add(name, label, jsonString(isoDuration(hours)), dmsText(hours, hourMarks));
}

void dynamicalInstantField(Fields& f, std::string_view name, std::string_view label, double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    const double hours = date.fraction * 24;
    f.time(name, label, {isoDate(date) + "T" + isoTimeOfDay(hours), "TD"},
           printedDate(date) + "  " + dmsText(hours, hourMarks) + " TD");
}

void dateField(Fields& f, std::string_view name, std::string_view label, double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    f.add(name, label, jsonString(isoDate(date)), printedDate(date));
}

}  // namespace lunovis::commands
