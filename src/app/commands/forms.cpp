#include "app/commands/forms.h"

#include "app/commands/session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/timescales.h"
#include "files/time_zones.h"
#include "ui/format.h"
#include "visibility/criteria.h"

namespace lunovis::commands {

namespace {

constexpr double secondsPerDay = 86400;
constexpr double julianDayOfUnixEpoch = 2440587.5;  // 1970-01-01 0h UT

// The offset the clock times of the screens' values are computed with: the
// zone's at the working moment (which timeZone then holds) or the fixed zone
// and the summer hour of the preferences' rule.
double displayOffsetHours(const State& state) {
    return state.site.timeZone / 15 + (state.prefs.summerTimeActive == 1 ? 1 : 0);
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

int clockOffsetSeconds(const State& state, double universalDayNumber) {
    if (const auto& zone = state.commandPlace.zone) {
        const double unixDays = universalDayNumber + julianDayOfDayNumberZero - julianDayOfUnixEpoch;
        return zone->atUniversal(static_cast<std::int64_t>(std::floor(unixDays * secondsPerDay))).utcOffsetSeconds;
    }
    return static_cast<int>(std::lround(displayOffsetHours(state) * 3600));
}

Instant placeInstant(const State& state, double universalDayNumber) {
    return {universalDayNumber, clockOffsetSeconds(state, universalDayNumber), std::nullopt};
}

Instant dynamicalInstant(const State* state, double dynamicalDayNumber) {
    const double universal = dynamicalDayNumber - deltaTOn(dynamicalDayNumber) / 24;
    Instant instant = state ? placeInstant(*state, universal) : Instant{universal, std::nullopt, std::nullopt};
    instant.dynamical = dynamicalDayNumber;
    return instant;
}

double displayedToUniversal(const State& state, double displayHours) {
    const double universalHours =
        timeModeOf(state.prefs) == TimeMode::universal ? displayHours : displayHours - displayOffsetHours(state);
    return state.times.dayNumber + universalHours / 24;
}

void clockField(Fields& f, std::string_view name, std::string_view label, const State& state, double universalDayNumber,
                double displayHours) {
    const std::string scale = timeModeOf(state.prefs) == TimeMode::universal ? "UT" : "LT";
    f.instant(name, label, placeInstant(state, universalDayNumber),
              dmsText(displayHours, hourMarks) + " " + (state.prefs.summerTimeActive == 1 ? "*" : "") + scale);
}

void minutesField(Fields& f, std::string_view name, std::string_view label, double hours) {
    const SplitValue p = splitDMS(hours);
    const double minutes = p.whole * 60 + p.middle + p.last / 60.0;
    f.numberAs(name, label, minutes, 4, dmsText(hours, hourMarks));
}

void dynamicalInstantField(Fields& f, std::string_view name, std::string_view label, const State* state,
                           double dynamicalDayNumber) {
    const CalendarDate date = dayNumberToDate(dynamicalDayNumber);
    f.instant(name, label, dynamicalInstant(state, dynamicalDayNumber),
              printedDate(date) + "  " + fixedText(dynamicalDayNumber + julianDayOfDayNumberZero, 0, 4) + "  " +
                  dmsText(date.fraction * 24, hourMarks) + " TD");
}

void placeFields(Fields& f, const State& state) {
    const Site& site = state.site;
    const CommandPlace& place = state.commandPlace;
    Fields& p = f.group("place", "Place");
    p.utf8Text("name", "Name", place.name);
    p.numberAs("latitude", "Latitude", site.latitude, 6, hmText(site.latitude, 'N', 'S'));
    p.numberAs("longitude", "Longitude", site.longitude, 6, hmText(site.longitude, 'E', 'W'));
    // Standard time, without the summer hour.
    const double zone = place.zone ? place.offset.standardOffsetSeconds / 3600.0 : site.timeZone / 15;
    p.numberAs("timeZoneHours", "Time zone (h)", zone, 2,
               std::string(zone > 0 ? "+" : "") + fixedText(zone, 0, zone == std::trunc(zone) ? 1 : 2));
    if (place.zone)
        p.text("zone", "IANA zone", place.zone->name());
    else
        p.none("zone", "IANA zone", "fixedOffset", "none: a fixed zone");
    const std::string offset = isoOffset(clockOffsetSeconds(state, state.times.dayNumber + state.times.universalTime / 24));
    p.add("utcOffset", "Clock time - UT", jsonString(offset), offset);
    p.number("heightMetres", "Height", site.height, 0, "m");
    p.flag("observesSummerTime", "Summer time kept",
           place.zone ? place.zone->keepsSummerTime(state.working.year) : site.observesSummerTime);
    if (place.gazetteerPlace) {
        Fields& g = p.group("gazetteer", "Gazetteer");
        gazetteerFields(g, *place.gazetteerPlace);
        g.number("namesakes", "Places of that name", static_cast<double>(place.namesakes), 0);
    }
}

void momentFields(Fields& f, const State& state) {
    const WorkingDateTime& w = state.working;
    const double universal = state.times.dayNumber + state.times.universalTime / 24;
    clockField(f, "moment", "Time", state, universal, state.times.displayHours);
    f.add("date", "Date", jsonString(isoDate(w.defaultYear, w.defaultMonth, w.defaultDay)),
          weekdayName(w.defaultDay, w.defaultMonth, w.defaultYear).substr(0, 3) + ' ' + std::to_string(w.defaultDay) +
              ' ' + std::string(monthAbbrev4(w.defaultMonth)) + ' ' + std::to_string(w.defaultYear));
    const CommandPlace& place = state.commandPlace;
    f.flag("summerTimeActive", "Summer time", place.zone ? place.offset.summerTime : state.prefs.summerTimeActive == 1);
}

void criterionField(Fields& f, std::string_view label, int id, std::string_view name, std::string shown) {
    f.add("criterion", label, "{\"id\":" + std::to_string(id) + ",\"name\":" + jsonString(name) + "}", std::move(shown));
}

std::string criterionName(const ObservingOptions& options) {
    return options.criterion == rgoCriterion ? "RGO67:Alt>" + fixedText(options.rgoMinAltitude, 0, 1)
                                             : criterionShortName(options.criterion, options.yallopMoment);
}

std::string criterionName(const Preferences& prefs) { return criterionName(observingOptionsOf(prefs)); }

void criterionField(Fields& f, const Preferences& prefs) {
    const std::string name = criterionName(prefs);
    criterionField(f, "Criterion", prefs.criterion, name, std::to_string(prefs.criterion) + " " + name);
}

char classLetter(int visibility) { return visibility >= 1 && visibility <= 4 ? static_cast<char>('A' + visibility - 1) : 'N'; }

void classField(Fields& f, std::string_view name, std::string_view label, int visibility, std::string_view text) {
    f.add(name, label,
          "{\"number\":" + std::to_string(visibility) + ",\"letter\":\"" + classLetter(visibility) +
              "\",\"text\":" + jsonString(text) + "}",
          std::to_string(visibility) + " " + std::string(text));
}

void dateField(Fields& f, std::string_view name, std::string_view label, double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    f.add(name, label, jsonString(isoDate(date)), printedDate(date));
}

}  // namespace lunovis::commands
