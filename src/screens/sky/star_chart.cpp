#include "sky/star_chart.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "program/state.h"
#include "astro/sun.h"
#include "closeup/moon_disc.h"
#include "settings/datetime_entry.h"
#include "base/calendar.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "ui/printing.h"

namespace lunovis {

namespace {

using platform::Colour;
using platform::Point;

constexpr double hoursPerRadian = 12 / std::numbers::pi;
constexpr double moonDiscElongation = 60;  // radians: the whole bright limb is drawn

std::string fixed(double value, int decimals) { return fixedText(value, 0, decimals); }

void drawScales(platform::Graphics& g, const ChartArea& area) {
    const int w = area.width, h = area.height, maxY = g.getMaxY();
    g.setColor(Colour::Yellow);
    for (int i = 0; i <= 10; ++i) {
        g.outTextXY(w + 10, static_cast<int>(RoundEven(h - i * h / 10.0)), std::to_string(10 * i - 50));
        const auto y = static_cast<int>(RoundEven(i * h / 10.0));
        g.putPixel(w + 1, y, Colour::Yellow);
        g.putPixel(w + 2, y, Colour::Yellow);
    }
    for (int i = 0; i <= 24; ++i) {
        const int x = w - w * i / 24;
        g.outTextXY(x, maxY - 40, std::to_string(i));
        g.putPixel(x, maxY - 50, Colour::Yellow);
        g.putPixel(x, maxY - 49, Colour::Yellow);
    }
    g.setColor(Colour::LightRed);
    g.setTextDirection(platform::TextDirection::Vertical);
    g.outTextXY(w + 45, (h - g.textWidth("Declination")) / 2, "Declination");
    g.setTextDirection(platform::TextDirection::Horizontal);
    g.outTextXY((w - g.textWidth("Right Ascension")) / 2, maxY - 30, "Right Ascension");
}

// The Sun's place every second day for a year from the working date.
void drawSunPath(State& state, const ChartArea& area, const SkyInstant& instant) {
    auto& g = state.machine.graphics;
    const Place place = placeOf(state.site);
    const PositionSettings position = positionSettingsOf(positionModelOf(state.prefs), state.working.year);
    for (int k = 0; k < 185; ++k) {
        // Every day of the path with the nutation of the working date.
        const double d = state.times.dayNumber + 2 * k;
        const EquatorialPosition sun = sunEquatorial(dateFrame(d, instant.frame.nutation), place, position,
                                                     sunPosition(d, 12), 12);
        const Point p = area.position(sun.rightAscension * hoursPerRadian, degrees(sun.declination));
        g.putPixel(p.x, p.y, Colour::LightRed);
    }
}

void drawMoonAndSun(State& state, const ChartArea& area, const MoonSunState& a) {
    auto& g = state.machine.graphics;
    const Point moon = area.position(a.moonRightAscension * hoursPerRadian, degrees(a.moonDeclination));
    g.setColor(Colour::White);
    g.setFillStyle(platform::FillStyle::Solid, Colour::White);
    drawMoonDisc(g, state.moonDisc, 8, static_cast<std::int16_t>(moon.x), static_cast<std::int16_t>(moon.y), northUp,
                 {a.brightLimbAngle, a.parallacticAngle, a.elongationInLongitude, moonDiscElongation});
    const Point sun = area.position(a.sunRightAscension * hoursPerRadian, degrees(a.sunDeclination));
    g.setColor(Colour::Yellow);
    g.circle(sun.x, sun.y, 7);
}

void drawPanel(State& state, const MoonSunState& a) {
    auto& g = state.machine.graphics;
    const int right = g.getMaxX() - 50;  // the texts at the top right end here
    const auto endingAtRight = [&](int y, const std::string& text) { g.outTextXY(right - g.textWidth(text), y, text); };

    const std::string clock = skyClockText(state);
    g.setFillStyle(platform::FillStyle::Solid, Colour::Black);
    g.bar(right - g.textWidth(clock) - 70, 1, right, 24);
    g.setColor(Colour::LightRed);
    endingAtRight(1, "     " + skyDateText(state));
    endingAtRight(12, clock);
    g.setColor(Colour::LightCyan);
    endingAtRight(24, state.prefs.topocentric == 1 ? "Topocentric" : "Geocentric");

    g.bar(5, 1, 5 + g.textWidth("Bright limb angle:  888.888888") - 1, 45);
    g.setColor(Colour::White);
    g.outTextXY(5, 1, "Moon Dec: " + fixed(degrees(a.moonDeclination), 3) + ", RA: " +
                          fixed(a.moonRightAscension * hoursPerRadian, 3));
    g.setColor(Colour::Yellow);
    g.outTextXY(5, 12, "Sun  Dec: " + fixed(degrees(a.sunDeclination), 3) + ", RA: " +
                           fixed(a.sunRightAscension * hoursPerRadian, 3));
    g.setColor(Colour::LightGreen);
    g.outTextXY(5, 24, "Phase: " + fixed(a.illuminatedFraction, 4));
    g.outTextXY(5, 36, "Bright limb angle: " + fixed(degrees(a.brightLimbAngle), 3));
}

void drawChartKeyLine(State& state) {
    drawKeyBar(state, "[C]on[L]abel,[Mm]ore*,DEL/INS:\xf1"
                      "Day,END/HOME:\xf1"
                      "Hr,PG DN/UP:\xf1"
                      "Min,[P]rint,SPACE:Menu");
}

enum class ChartStep { full, partial, leave };

// Reads keys until one the chart takes and acts on it.
ChartStep handleKey(State& state) {
    for (;;) {
        const SkyKey pressed = readSkyKey(state);
        if (stepSkyTime(state, pressed)) return ChartStep::partial;
        if (changeMaxMagnitude(state, pressed)) return ChartStep::full;
        if (pressed.extended) continue;
        SkySwitches& s = state.sky;
        switch (upperCase(static_cast<char>(pressed.code))) {
            case platform::key::Esc: case platform::key::Space: return ChartStep::leave;
            case 'C': s.showConstellations = static_cast<std::int16_t>(-s.showConstellations); return ChartStep::full;
            case 'L':
                s.showConstellationLabels = static_cast<std::int16_t>(-s.showConstellationLabels);
                return ChartStep::full;
            case 'P':
                printDialog(state, true);
                drawChartKeyLine(state);
                continue;
            default: continue;
        }
    }
}

}  // namespace

ChartArea ChartArea::of(const platform::Graphics& g) { return {g.getMaxX() - 45, g.getMaxY() - 60}; }

Point ChartArea::position(double rightAscension, double declination) const {
    return {static_cast<int>(RoundEven(width - rightAscension / 24 * width)),
            static_cast<int>(RoundEven((50 - declination) / 50 * height / 2))};
}

bool drawStarChart(State& state, const SkyInstant& instant, const std::optional<SkyInstant>& previous,
                   bool withKeyBar) {
    auto& g = state.machine.graphics;
    const ChartArea area = ChartArea::of(g);
    const auto hoursOf = [](double radians) { return radians * hoursPerRadian; };
    g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
    std::function<bool(double)> redrawn = [](double) { return true; };  // which right ascensions are drawn again
    if (previous) {
        const MoonSunState& old = previous->appearance;
        const double moonHours = hoursOf(old.moonRightAscension), sunHours = hoursOf(old.sunRightAscension);
        g.setFillStyle(platform::FillStyle::Solid, Colour::Black);
        for (const Point p : {area.position(moonHours, degrees(old.moonDeclination)),
                              area.position(sunHours, degrees(old.sunDeclination))})
            g.bar(p.x - 10, p.y - 10, p.x + 10, p.y + 10);
        redrawn = [=](double hours) { return std::fabs(hours - moonHours) <= 1 || std::fabs(hours - sunHours) <= 1; };
    } else {
        g.clearDevice();
        drawScales(g, area);
        if (withKeyBar) drawKeyBar(state, "Plotting in progress, please wait...");
        g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
    }
    const bool complete = drawCatalogueStars(state, [&](const StarRecord& star) -> std::optional<Point> {
        if (star.declinationDegrees > 50 || !redrawn(star.rightAscension())) return std::nullopt;
        return area.position(star.rightAscension(), star.declination());
    });
    if (!complete) return false;
    drawConstellations(state, [&](double ra, double dec) -> std::optional<Point> {
        if (dec <= -52 || dec > 60) return std::nullopt;
        return area.position(ra, dec);
    });
    drawBrightStars(state, [&](double ra, double dec) -> std::optional<Point> {
        if (std::fabs(dec) >= 55) return std::nullopt;
        return area.position(ra, dec);
    });
    drawSunPath(state, area, instant);
    drawMoonAndSun(state, area, instant.appearance);
    drawPanel(state, instant.appearance);
    if (withKeyBar) drawChartKeyLine(state);
    return true;
}

void runStarChart(State& state) {
    // ESC in the date and time goes on with the moment as far as it was entered.
    if (!prepareWorkingInstant(state)) return;
    askMaxMagnitude(state);
    if (!openGraphics(state)) return;
    std::optional<SkyInstant> previous;
    for (;;) {
        const SkyInstant instant = computeSkyInstant(state);
        if (!drawStarChart(state, instant, previous)) break;
        const ChartStep next = handleKey(state);
        if (next == ChartStep::leave) break;
        previous = next == ChartStep::partial ? std::optional(instant) : std::nullopt;
    }
    state.machine.graphics.closeGraph();
}

}  // namespace lunovis
