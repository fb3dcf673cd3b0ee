#include "closeup/closeup_screen.h"

#include <cmath>
#include <string>
#include <string_view>

#include "program/state.h"
#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/phases.h"
#include "astro/physical.h"
#include "astro/riseset.h"
#include "astro/sun.h"
#include "closeup/craters.h"
#include "closeup/moon_disc.h"
#include "closeup/moon_grid.h"
#include "settings/datetime_entry.h"
#include "base/calendar.h"
#include "ui/credits.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "ui/printing.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

// Everything one pass of the screen shows, for the working instant.
struct CloseUpInstant {
    MoonSunState appearance;
    LunarPhysicalEphemeris physical;
    double altitude = 0, azimuth = 0;  // degrees
};

// The Moon and the Sun at the working instant, in the order the quantities
// build on each other.
CloseUpInstant computeInstant(State& state) {
    refreshTimeScales(state);
    const InstantTimes& t = state.times;
    const WorkingDateTime& w = state.working;
    Place place = placeOf(state.site);
    const PositionSettings position = positionSettingsOf(positionModelOf(state.prefs), w.year);
    CloseUpInstant result;
    MoonSunState& a = result.appearance;

    const MoonPosition moon = moonPosition(t.dayNumber, t.universalTime);
    const DateFrame frame = dateFrame(t.dayNumber);
    const EquatorialPosition moonPlace = moonEquatorial(frame, place, position, moon, t.universalTime);
    a.moonDeclination = moonPlace.declination;
    a.moonRightAscension = moonPlace.rightAscension;
    const SunPosition sun = sunPosition(t.dayNumber, t.universalTime);
    const EquatorialPosition sunPlace = sunEquatorial(frame, place, position, sun, t.universalTime);
    a.moonSunElongation = moonSunElongation(moonPlace.geocentricDeclination, moonPlace.geocentricRightAscension,
                                            sunPlace.geocentricDeclination, sunPlace.geocentricRightAscension);
    const HorizontalPosition moonInSky = equatorialToHorizontal(
        place, position, t.dayNumber, degrees(a.moonDeclination), degrees(a.moonRightAscension), t.zoneTime, 0);
    // From here on the place, and the site, keep the pole-safe latitude.
    place.latitude = poleSafeLatitude(place.latitude);
    state.site.latitude = place.latitude;
    result.altitude = moonInSky.altitude;
    result.azimuth = moonInSky.azimuth;
    a = moonAppearance(a, moon, frame, place, position, t);

    // The age counts from the new moon nearest to the moment shown.
    const LunationPhases phases = lunarPhases(phaseDecimalYear(w.year, w.month, w.day), LunationMode::current,
                                              t.dayNumber, t.universalTime);
    a.moonAge = moonAgeDays(t.universalTime, t, phases.newMoon.dayNumber);

    // The geometric place, without the nutation.
    const EquatorialPosition geometric = eclipticToEquatorial(frame, place, position, moon.eclipticLongitude,
                                                              moon.eclipticLatitude, t.universalTime,
                                                              EquatorialMode::geocentric, 0);
    a.moonDeclination = geometric.geocentricDeclination;
    a.moonRightAscension = geometric.geocentricRightAscension;
    result.physical = physicalEphemeris(t, moon, sun, frame, geometric, place, position);
    return result;
}

std::string fixed(double value, int decimals) { return fixedText(value, 0, decimals); }

// Draws the text so that it ends 5 pixels before the right edge.
void drawRightAligned(platform::Graphics& g, int y, std::string_view text) {
    g.outTextXY(g.getMaxX() - g.textWidth(text) - 5, y, text);
}

CloseUpPanel panelOf(const CloseUpInstant& instant) {
    const MoonSunState& a = instant.appearance;
    const LunarPhysicalEphemeris& e = instant.physical;
    return {a.moonAge,
            a.illuminatedFraction,
            degrees(librationLatitude(e)),
            degrees(librationLongitude(e)),
            degrees(e.sunOpticalLatitude + e.sunPhysicalLatitude),
            reduceDegrees(degrees(e.sunOpticalLongitude + e.sunPhysicalLongitude)),
            e.sunColongitude,
            degrees(e.axisPositionAngle),
            degrees(a.parallacticAngle),
            degrees(a.brightLimbAngle),
            instant.altitude,
            instant.azimuth};
}

void drawPanel(State& state, const CloseUpPanel& p) {
    auto& g = state.machine.graphics;
    const int maxX = g.getMaxX(), maxY = g.getMaxY();

    g.setColor(Colour::LightRed);
    g.outTextXY(1, 1, "Moon Age: ");
    formatDHM(state, p.moonAgeDays, "dhm", g.textWidth("Moon Age: "), 1);
    g.outTextXY(200, 1, "Phase: " + fixed(p.illuminatedFraction, 4));

    g.setColor(Colour::Yellow);
    g.outTextXY(1, 12, "Libration lat: " + fixed(p.librationLatitude, 3) + " /long: " + fixed(p.librationLongitude, 3));
    g.outTextXY(1, 24, "Selen Sun lat: " + fixed(p.sunSelenographicLatitude, 3) + " /long: " +
                           fixed(p.sunSelenographicLongitude, 3) + " /colong: " + fixed(p.sunColongitude, 3));
    g.outTextXY(1, 36, "Position angle of axis: " + fixed(p.axisPositionAngle, 3));
    g.outTextXY(1, 48, "Parallactic angle: " + fixed(p.parallacticAngle, 3));
    g.outTextXY(1, 60, "Bright limb angle: " + fixed(p.brightLimbAngle, 3));

    g.setColor(Colour::White);
    g.outTextXY(1, 72, "Moon Alt: " + fixed(p.moonAltitude, 3));
    g.outTextXY(1, 84, "Moon Azi: " + fixed(p.moonAzimuth, 3));

    g.setColor(Colour::LightRed);
    if (state.moonDisc.showCrescentArc == 1)
        g.outTextXY(1, maxY - 54, "Arc Length: " + fixed(state.moonDisc.crescentArc, 0));
    const Site& site = state.site;
    drawRightAligned(g, 0, site.name);
    formatHM(state, site.latitude, 'N', 'S', maxX - 5 - g.textWidth("88:88N 188:88W"), 12);
    const std::string longitudeDegrees = std::to_string(Trunc(std::fabs(site.longitude)));
    formatHM(state, site.longitude, 'E', 'W', maxX - 5 - g.textWidth(longitudeDegrees + ":88W"), 12);

    const WorkingDateTime& w = state.working;
    g.setColor(Colour::LightGreen);
    drawRightAligned(g, 24, "     " + std::to_string(w.defaultDay) + " " + monthName3(w.defaultMonth) + " " +
                                std::to_string(w.defaultYear));
    drawRightAligned(g, 36, std::to_string(w.defaultHour) + "h " + std::to_string(w.defaultMinute) + "m " +
                                std::to_string(w.defaultSecond) + "s" +
                                (state.prefs.summerTimeActive == 1 ? " *" : "") +
                                (timeModeOf(state.prefs) == TimeMode::universal ? " UT" : " LT"));
    g.setColor(Colour::LightCyan);
    drawRightAligned(g, 48, state.prefs.topocentric == 1 ? "Topocentric" : "Geocentric");
    drawRightAligned(g, 60, state.prefs.refraction == 1 ? "Refraction ON" : "Refraction OFF");
}

}  // namespace

CloseUpPanel drawCloseUp(State& state, bool withKeyBar) {
    auto& g = state.machine.graphics;
    const int maxX = g.getMaxX(), maxY = g.getMaxY();
    g.setViewPort(0, 0, maxX, maxY, true);
    g.clearViewPort();
    if (withKeyBar) g.outTextXY(5, maxY - 8, "Calculation in progress, please wait...");
    const CloseUpInstant instant = computeInstant(state);
    const MoonSunState& a = instant.appearance;
    const double q = a.parallacticAngle;
    const double p = instant.physical.axisPositionAngle;
    const double b = librationLatitude(instant.physical);
    const double l = librationLongitude(instant.physical);

    g.setColor(Colour::White);
    g.outTextXY(1, maxY - 34, credits::chartCaption);
    const int discColour = instant.altitude > 0 ? Colour::White : Colour::Cyan;
    g.setColor(discColour);
    if (instant.altitude <= 0) g.outTextXY(1, 96, "Moon below horizon");
    g.setFillStyle(platform::FillStyle::Solid, discColour);

    const auto radius = static_cast<std::int16_t>(maxY / 3);
    const auto cx = static_cast<std::int16_t>(maxX / 2), cy = static_cast<std::int16_t>(maxY / 2);
    drawMoonDisc(g, state.moonDisc, radius, cx, cy, zenithUp,
                 {a.brightLimbAngle, q, a.elongationInLongitude, a.moonSunElongation});
    if (state.closeUp.showCraters == 1) drawCraters(state, cx, cy, radius, b, l, q - p);
    if (state.closeUp.showMoonGrid == 1) {
        drawMoonGrid(g, radius, cx, cy, q, p, b, l);
        // The mean centre, selenographic latitude and longitude 0, and the apparent centre.
        drawSurfaceRing(g, state.craterLabels, {cx, cy, radius, -b, -l, 100, 7000, q - p, Colour::LightRed, "", false});
        g.setColor(Colour::LightGreen);
        g.circle(cx, cy, 2);
    }
    const CloseUpPanel panel = panelOf(instant);
    drawPanel(state, panel);
    if (withKeyBar) drawCloseUpKeyBar(state);
    return panel;
}

namespace {

// Reads keys until one the screen takes and acts on it; false for SPACE and ESC.
bool handleKey(State& state) {
    auto& machine = state.machine;
    CloseUpSwitches& s = state.closeUp;
    for (;;) {
        const int first = machine.readKey();
        if (first == 0) {
            const int code = upperCase(static_cast<char>(machine.readKey()));
            switch (code) {
                case key::Home: case key::PgUp: case key::End: case key::PgDn: case key::Ins: case key::Del:
                    stepWorkingTime(state, code);
                    return true;
                default: continue;
            }
        }
        switch (upperCase(static_cast<char>(first))) {
            case key::Esc: case key::Space: return false;
            case 'P': printDialog(state, true); return true;
            case '+': case '=': stepWorkingTime(state, '+'); return true;
            case '-': stepWorkingTime(state, '-'); return true;
            case 'C': s.showCraters = static_cast<std::int16_t>(-s.showCraters); return true;
            case 'N': s.showCraterNames = static_cast<std::int8_t>(-s.showCraterNames); return true;
            case 'G': s.showMoonGrid = static_cast<std::int16_t>(-s.showMoonGrid); return true;
            case 'L': {
                std::int8_t& arc = state.moonDisc.showCrescentArc;
                arc = static_cast<std::int8_t>(-arc);
                return true;
            }
            default: continue;
        }
    }
}

}  // namespace

void runMoonCloseUp(State& state) {
    // ESC in the date and time goes on with the moment as far as it was entered.
    if (!prepareWorkingInstant(state)) return;
    if (!openGraphics(state)) return;
    do {
        drawCloseUp(state);
    } while (handleKey(state));
    state.machine.graphics.closeGraph();
}

}  // namespace lunovis
