#include "sky/sky_view.h"

#include <algorithm>
#include <variant>

#include "program/state.h"
#include "astro/moon.h"
#include "platform/files.h"
#include "settings/datetime_entry.h"
#include "base/calendar.h"
#include "ui/dialogs.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

std::filesystem::path skyFile(const State& state, std::string_view name) {
    return platform::resolveDataFile(state.dataDirectory, name);
}

}  // namespace

SkyInstant computeSkyInstant(State& state) {
    const InstantTimes& t = state.times;
    Place place = placeOf(state.site);
    const PositionSettings position = positionSettingsOf(positionModelOf(state.prefs), state.working.year);
    SkyInstant result;
    MoonSunState& a = result.appearance;
    result.frame = dateFrame(t.dayNumber);

    const MoonPosition moon = moonPosition(t.dayNumber, t.universalTime);
    const EquatorialPosition moonPlace = moonEquatorial(result.frame, place, position, moon, t.universalTime);
    a.moonDeclination = moonPlace.declination;
    a.moonRightAscension = moonPlace.rightAscension;
    const HorizontalPosition moonInSky = equatorialToHorizontal(
        place, position, t.dayNumber, degrees(a.moonDeclination), degrees(a.moonRightAscension), t.zoneTime, 0);
    result.moonAltitude = moonInSky.altitude;
    result.moonAzimuth = moonInSky.azimuth;
    // From here on the place, and the site, keep the pole-safe latitude.
    place.latitude = poleSafeLatitude(place.latitude);
    state.site.latitude = place.latitude;
    a = moonAppearance(a, moon, result.frame, place, position, t);
    const HorizontalPosition sunInSky = equatorialToHorizontal(
        place, position, t.dayNumber, degrees(a.sunDeclination), degrees(a.sunRightAscension), t.zoneTime, 0);
    result.sunAltitude = sunInSky.altitude;
    result.sunAzimuth = sunInSky.azimuth;
    return result;
}

void askMaxMagnitude(State& state) {
    platform::Console& con = state.con;
    con.window(1, 1, 80, 25);
    con.textBackground(Colour::Blue);
    con.clrScr();
    con.gotoXY(1, 8);
    con.writeln("The star data is from the Yale Bright Star Database ");
    con.writeln("and contains stars down to 7th magnitude.");
    con.writeln();
    con.write("ENTER MAXIMUM MAGNITUDE OF STAR TO BE PLOTTED (1-7)?  ");
    const int column = con.whereX(), row = con.whereY();
    std::int16_t& maximum = state.prefs.starChartMaxMagnitude;
    drawBox(state, 1, 1, 52, 3, 'c');
    con.gotoXY(2, 2);
    con.write("Current Maximum Magnitude = " + std::to_string(maximum));
    con.gotoXY(2, 3);
    con.write("Press ENTER to accept or type new maximum magnitude");
    con.gotoXY(column, row);
    con.textBackground(Colour::Blue);
    maximum = readInteger(state, 1, 7, maximum, 1).value_or(maximum);  // ESC keeps it
}

void plotStar(platform::Graphics& g, int x, int y, double magnitude, char marker, int colour) {
    g.putPixel(x, y, colour);
    if (magnitude < 4) {
        g.putPixel(x + 1, y, colour);
        g.putPixel(x - 1, y, colour);
        g.putPixel(x, y - 1, colour);
        g.putPixel(x, y + 1, colour);
    }
    if (magnitude < 2) {
        for (const int dx : {-1, 1})
            for (const int dy : {-1, 1}) g.putPixel(x + dx, y + dy, colour);
    }
    if (magnitude < 1 || marker == '-') {
        for (const int d : {2, 3}) {
            g.putPixel(x, y - d, colour);
            g.putPixel(x, y + d, colour);
            g.putPixel(x - d, y, colour);
            g.putPixel(x + d, y, colour);
        }
    }
}

bool drawCatalogueStars(State& state, const std::function<std::optional<platform::Point>(const StarRecord&)>& place) {
    auto& g = state.machine.graphics;
    auto catalogue = openStarCatalogue(skyFile(state, starCatalogueFileName));
    if (!catalogue) {
        const platform::Point at = g.currentPoint();
        g.outTextXY(at.x, at.y, "The STARDATA.DAT file is missing from directory");
        state.machine.delay(5000);
        return false;
    }
    const int maximum = state.prefs.starChartMaxMagnitude;
    for (std::size_t i = 0; i < catalogue->count(); ++i) {
        const std::optional<StarRecord> star = catalogue->readStar(i);
        if (!star || !star->brighterThan(maximum)) continue;
        if (const auto p = place(*star)) plotStar(g, p->x, p->y, star->magnitude(), star->marker, Colour::LightGrey);
    }
    return true;
}

void drawConstellations(State& state, const SkyPlacer& place) {
    if (state.sky.showConstellations != 1) return;
    auto& g = state.machine.graphics;
    g.setColor(Colour::Blue);
    std::optional<platform::Point> pen;  // the last point, when it was placed
    forEachConstellationItem(skyFile(state, constellationFileName), state.sky.showConstellationLabels == 1,
                             [&](const ConstellationItem& item) {
                                 if (const auto* label = std::get_if<ConstellationLabel>(&item)) {
                                     if (const auto p = place(label->rightAscension, label->declination))
                                         g.outTextXY(p->x, p->y, label->abbreviation);
                                     return;
                                 }
                                 const auto& point = std::get<ConstellationPoint>(item);
                                 const auto p = place(point.rightAscension, point.declination);
                                 if (p && pen && point.draw) {
                                     g.setLineStyle(point.dotted ? platform::LineStyle::Dotted
                                                                 : platform::LineStyle::Solid);
                                     g.line(pen->x, pen->y, p->x, p->y);
                                 }
                                 pen = p;
                             });
    g.setLineStyle(platform::LineStyle::Solid);
}

void drawBrightStars(State& state, const SkyPlacer& place) {
    auto& g = state.machine.graphics;
    g.setColor(Colour::White);
    const bool labels = state.sky.showConstellationLabels == 1;
    forEachBrightStar(skyFile(state, brightStarFileName), [&](const BrightStar& star) {
        const auto p = place(star.rightAscension, star.declination);
        if (!p) return;
        plotStar(g, p->x, p->y, star.magnitude, ' ', Colour::White);
        if (labels) g.outTextXY(p->x + 3, p->y, star.name.substr(0, 3));
    });
}

std::string skyDateText(const State& state) {
    const WorkingDateTime& w = state.working;
    return std::to_string(w.defaultDay) + " " + monthName3(w.defaultMonth) + " " + std::to_string(w.defaultYear);
}

std::string skyClockText(const State& state) {
    const WorkingDateTime& w = state.working;
    return std::to_string(w.defaultHour) + "h " + std::to_string(w.defaultMinute) + "m " +
           std::to_string(w.defaultSecond) + "s" + (state.prefs.summerTimeActive == 1 ? " *" : "") +
           (timeModeOf(state.prefs) == TimeMode::universal ? " UT" : " LT");
}

SkyKey readSkyKey(State& state) {
    const int first = state.machine.readKey();
    if (first == 0) return {true, state.machine.readKey()};
    return {false, first};
}

bool changeMaxMagnitude(State& state, SkyKey pressed) {
    if (pressed.extended || (pressed.code != 'M' && pressed.code != 'm')) return false;
    std::int16_t& maximum = state.prefs.starChartMaxMagnitude;
    maximum = static_cast<std::int16_t>(std::clamp(maximum + (pressed.code == 'M' ? 1 : -1), 1, 7));
    return true;
}

bool stepSkyTime(State& state, SkyKey pressed) {
    int step = 0;
    if (pressed.extended) {
        switch (pressed.code) {
            case key::Del: case key::Ins: case key::End: case key::Home: case key::PgDn: case key::PgUp:
                step = pressed.code;
                break;
            default: return false;
        }
    } else {
        switch (pressed.code) {
            case '+': case '=': step = '+'; break;
            case '-': step = '-'; break;
            default: return false;
        }
    }
    stepWorkingTime(state, step);
    refreshTimeScales(state);
    return true;
}

}  // namespace lunovis
