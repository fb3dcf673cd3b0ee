#include "sky/local_sky.h"

#include <cmath>
#include <string>
#include <string_view>

#include "program/state.h"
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
namespace key = platform::key;

constexpr double moonDiscElongation = 60;  // radians: the whole bright limb is drawn
constexpr std::string_view compass = "NESW";

int rounded(double value) { return static_cast<int>(RoundEven(value)); }
double sinDegrees(double angle) { return std::sin(angle * radiansPerDegree); }
double cosDegrees(double angle) { return std::cos(angle * radiansPerDegree); }
std::string fixed(double value, int decimals) { return fixedText(value, 0, decimals); }

// N 0, E 1, S 2, W 3 (anything else counts as N).
int compassIndex(char facing) {
    const std::size_t at = compass.find(facing);
    return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

// The compass point a quarter turn from the one faced: -1 to the left, +1 to the right.
char neighbour(char facing, int side) {
    return compass[static_cast<std::size_t>((compassIndex(facing) + side + 4) % 4)];
}

void drawCentred(platform::Graphics& g, int x, int y, std::string_view text) {
    g.outTextXY(x - g.textWidth(text) / 2, y, text);
}

void drawHorizonScales(State& state, const SkyWindow& window, bool cleanView) {
    auto& g = state.machine.graphics;
    const int w = window.width, h = window.height, maxY = g.getMaxY();
    if (!cleanView) {
        g.setColor(Colour::Yellow);
        for (const int i : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
            const int y = h - rounded(sinDegrees(10 * i) * h * window.zoomY);
            if (y < 0) continue;
            g.outTextXY(w + 10, y, std::to_string(10 * i));
            g.line(w + 1, y, w + 3, y);
        }
        for (int i = 1; i <= 9; ++i) {
            const int dx = rounded(sinDegrees(10 * i) * window.cx * window.zoomX);
            for (const int x : {window.cx - dx, window.cx + dx}) {
                if (x < 0 || x >= w) continue;
                g.line(x, h + 1, x, h + 3);
                const std::string number = std::to_string(10 * i);
                const int left = x - g.textWidth(number) / 2;
                if (i <= 6 && left >= 0 && left + g.textWidth(number) <= w) g.outTextXY(left, h + 5, number);
            }
        }
        g.setColor(Colour::LightRed);
        g.setTextDirection(platform::TextDirection::Vertical);
        g.outTextXY(w + 45, (h - g.textWidth("Altitude")) / 2, "Altitude");
        g.setTextDirection(platform::TextDirection::Horizontal);
    }
    const char facing = state.prefs.skyFacing;
    g.setColor(Colour::LightRed);
    drawCentred(g, window.cx, maxY - 38, "^");
    drawCentred(g, window.cx, maxY - 24, std::string(1, facing));
    g.outTextXY(0, maxY - 24, std::string("<") + neighbour(facing, -1));
    const std::string right = std::string(1, neighbour(facing, 1)) + ">";
    g.outTextXY(w - g.textWidth(right), maxY - 24, right);
}

void drawHemisphereScales(platform::Graphics& g, const SkyWindow& window) {
    g.setColor(Colour::LightRed);
    drawCentred(g, window.cx, 1, "N");
    drawCentred(g, window.cx, g.getMaxY() - 25, "S");
    g.outTextXY(0, window.cy - 4, "E");
    g.outTextXY(window.width - g.textWidth("W"), window.cy - 4, "W");
    // The radii of the altitudes 0, 10, ..., 90 along the north and the west half-axes.
    for (int i = 0; i <= 9; ++i) {
        const double r = window.radius * cosDegrees(10 * i);
        plotStar(g, window.cx, window.cy - rounded(r * window.zoomY), 2, ' ', Colour::Red);
        plotStar(g, window.cx + rounded(r * window.zoomX), window.cy, 2, ' ', Colour::Red);
    }
}

// Converts places of the star files to altitude and azimuth for the place
// and the working instant, and projects them.
SkyPlacer horizontalPlacer(State& state, const SkyWindow& window) {
    return [place = placeOf(state.site), position = positionSettingsOf(positionModelOf(state.prefs), state.working.year),
            day = state.times.dayNumber, zone = static_cast<double>(state.times.zoneTime), &window](double ra,
                                                                                                   double dec) {
        const HorizontalPosition p = equatorialToHorizontal(place, position, day, dec, ra * 15, zone, 0);
        return window.project(p.altitude, p.azimuth);
    };
}

void drawPanel(State& state, const SkyInstant& instant, const SkyWindow& window) {
    auto& g = state.machine.graphics;
    const Site& site = state.site;
    g.setColor(Colour::LightRed);
    g.outTextXY(1, 0, site.name);
    formatHM(state, site.latitude, 'N', 'S', 1, 12);
    formatHM(state, site.longitude, 'E', 'W', g.textWidth("88:88N "), 12);
    g.setColor(Colour::White);
    g.outTextXY(1, 24, "Moon Alt: " + fixed(instant.moonAltitude, 3));
    g.outTextXY(1, 36, "Moon Azi: " + fixed(instant.moonAzimuth, 3));
    g.setColor(Colour::Yellow);
    g.outTextXY(1, 48, "Sun Alt: " + fixed(instant.sunAltitude, 3));
    g.outTextXY(1, 60, "Sun Azi: " + fixed(instant.sunAzimuth, 3));

    const auto endingAtRight = [&](int y, const std::string& text) {
        g.outTextXY(window.width - 5 - g.textWidth(text), y, text);
    };
    g.setColor(Colour::LightRed);
    endingAtRight(0, skyDateText(state));
    endingAtRight(12, skyClockText(state));
    g.setColor(Colour::LightCyan);
    endingAtRight(24, state.prefs.topocentric == 1 ? "Topocentric" : "Geocentric");
    endingAtRight(36, state.prefs.refraction == 1 ? "Refraction ON" : "Refraction OFF");
}

enum class SkyStep { redraw, leave };

// Reads keys until one the local sky takes and acts on it.
SkyStep handleKey(State& state, bool& cleanView) {
    SkySwitches& s = state.sky;
    const auto toggle = [](std::int16_t& value) { value = static_cast<std::int16_t>(-value); };
    for (;;) {
        const SkyKey pressed = readSkyKey(state);
        if (stepSkyTime(state, pressed) || changeMaxMagnitude(state, pressed) || changeSkyZoom(state.prefs, pressed))
            return SkyStep::redraw;
        char facing = 0;
        if (pressed.extended) {
            switch (pressed.code) {
                case key::Up: facing = 'N'; break;
                case key::Right: facing = 'E'; break;
                case key::Down: facing = 'S'; break;
                case key::Left: facing = 'W'; break;
                default: continue;
            }
        } else {
            switch (const char typed = upperCase(static_cast<char>(pressed.code))) {
                case key::Esc: case key::Space: return SkyStep::leave;
                case 'N': case 'E': case 'S': case 'W': facing = typed; break;
                case 'V': toggle(s.skyView); return SkyStep::redraw;
                case 'C': toggle(s.showConstellations); return SkyStep::redraw;
                case 'L':
                    if (s.showConstellations != 1) continue;
                    toggle(s.showConstellationLabels);
                    return SkyStep::redraw;
                case 'A': cleanView = !cleanView; return SkyStep::redraw;
                case 'P':
                    printDialog(state, true);
                    drawSkyKeyBar(state, cleanView, s.skyView == 1);
                    continue;
                default: continue;
            }
        }
        if (facing != state.prefs.skyFacing) {
            state.prefs.skyFacing = facing;
            return SkyStep::redraw;
        }
    }
}

}  // namespace

char faceDirection(double azimuth) {
    if (azimuth <= 45) return 'N';
    if (azimuth <= 135) return 'E';
    if (azimuth <= 225) return 'S';
    if (azimuth <= 315) return 'W';
    return 'N';
}

SkyWindow SkyWindow::of(const platform::Graphics& g, const Preferences& prefs, std::int16_t skyView) {
    SkyWindow window;
    window.horizon = skyView == 1;
    window.width = window.horizon ? g.getMaxX() - 44 : g.getMaxX();
    window.height = g.getMaxY() - 50;
    window.cx = window.width / 2;
    window.cy = (g.getMaxY() - 20) / 2;
    window.radius = window.cy - 8;
    window.zoomX = prefs.skyZoomX;
    window.zoomY = prefs.skyZoomY;
    window.centre = 90.0 * compassIndex(prefs.skyFacing);
    return window;
}

bool SkyWindow::covers(double azimuth) const {
    return !horizon || std::fabs(reduceDegrees(azimuth - centre + 180) - 180) <= 90;
}

std::optional<Point> SkyWindow::project(double altitude, double azimuth) const {
    if (altitude <= 0 || !covers(azimuth)) return std::nullopt;
    if (horizon) {
        return Point{cx + rounded(cosDegrees(altitude) * sinDegrees(azimuth - centre) * cx * zoomX),
                     height - rounded(sinDegrees(altitude) * height * zoomY)};
    }
    const double r = radius * cosDegrees(altitude);
    return Point{cx - rounded(r * zoomX * sinDegrees(azimuth)), cy - rounded(r * zoomY * cosDegrees(azimuth))};
}

bool SkyWindow::holdsStar(Point p) const { return !horizon || (p.x >= 1 && p.x < width && p.y >= 1 && p.y < height); }

bool changeSkyZoom(Preferences& prefs, SkyKey pressed) {
    Real48& x = prefs.skyZoomX;
    Real48& y = prefs.skyZoomY;
    const auto set = [&](double newX, double newY) {
        x = newX;
        y = newY;
    };
    if (pressed.extended) {
        const int f = pressed.code - key::F1 + 1;  // F1..F10 are 1..10
        if (f < 1 || f > 10) return false;
        if (f <= 8) set((10 + f) / 10.0, (10 + f) / 10.0);
        if (f == 9) set(1.9, 2.5);
        if (f == 10) set(2.0, 3.0);
        return true;
    }
    const auto raises = [](double z) { return z < 3.0; };
    const auto lowers = [](double z) { return z > 0.1; };
    switch (pressed.code) {
        case 'X': if (raises(x)) x = x + 0.1; return true;
        case 'x': if (lowers(x)) x = x - 0.1; return true;
        case 'Y': if (raises(y)) y = y + 0.1; return true;
        case 'y': if (lowers(y)) y = y - 0.1; return true;
        case 'Z': if (raises(x) && raises(y)) set(x + 0.1, y + 0.1); return true;
        case 'z': if (lowers(x) && lowers(y)) set(x - 0.1, y - 0.1); return true;
        case 'D': case 'd': if (x != 1.0 || y != 1.0) set(1.0, 1.0); return true;
        default: return false;
    }
}

void drawSkyBody(State& state, double altitude, double azimuth, SkyBody body, const SkyWindow& window,
                 const MoonSunState& appearance) {
    const auto at = window.project(altitude, azimuth);
    if (!at) return;
    auto& g = state.machine.graphics;
    const int radius = rounded(5 * window.zoomX);
    if (body == SkyBody::sun) {
        g.setColor(Colour::Yellow);
        g.circle(at->x, at->y, radius);
        return;
    }
    g.setColor(Colour::White);
    g.setFillStyle(platform::FillStyle::Solid, Colour::White);
    drawMoonDisc(g, state.moonDisc, static_cast<std::int16_t>(radius), static_cast<std::int16_t>(at->x),
                 static_cast<std::int16_t>(at->y), zenithUp,
                 {appearance.brightLimbAngle, appearance.parallacticAngle, appearance.elongationInLongitude,
                  moonDiscElongation});
}

bool drawLocalSky(State& state, const SkyInstant& instant, bool cleanView) {
    auto& g = state.machine.graphics;
    const SkyWindow window = SkyWindow::of(g, state.prefs, state.sky.skyView);
    g.clearDevice();
    if (window.horizon)
        drawHorizonScales(state, window, cleanView);
    else
        drawHemisphereScales(g, window);
    drawKeyBar(state, "Plotting in progress, please wait...");

    g.setViewPort(0, 0, window.width, window.height + 20, true);
    const SkyPlacer placer = horizontalPlacer(state, window);
    const auto star = [&](double ra, double dec) -> std::optional<Point> {
        const auto p = placer(ra, dec);
        return p && window.holdsStar(*p) ? p : std::nullopt;
    };
    if (!drawCatalogueStars(state, [&](const StarRecord& s) { return star(s.rightAscension(), s.declination()); }))
        return false;
    drawConstellations(state, placer);
    drawBrightStars(state, star);
    drawSkyBody(state, instant.sunAltitude, instant.sunAzimuth, SkyBody::sun, window, instant.appearance);
    drawSkyBody(state, instant.moonAltitude, instant.moonAzimuth, SkyBody::moon, window, instant.appearance);

    g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
    if (!cleanView) drawPanel(state, instant, window);
    drawSkyKeyBar(state, cleanView, window.horizon);
    return true;
}

void runLocalSky(State& state) {
    // ESC in the date and time goes on with the moment as far as it was entered.
    if (!prepareWorkingInstant(state)) return;
    askMaxMagnitude(state);
    if (!openGraphics(state)) return;
    bool cleanView = false;
    bool firstPass = true;
    do {
        const SkyInstant instant = computeSkyInstant(state);
        if (firstPass) state.prefs.skyFacing = faceDirection(instant.moonAzimuth);
        firstPass = false;
        drawLocalSky(state, instant, cleanView);
    } while (handleKey(state, cleanView) == SkyStep::redraw);
    state.machine.graphics.closeGraph();
}

}  // namespace lunovis
