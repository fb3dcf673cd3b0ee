// The local sky: what an observer at the place sees at the working instant,
// either towards one compass point (altitude against azimuth) or the whole
// visible hemisphere seen from below, with the catalogue stars, the
// constellation figures, the named bright stars, the Sun and the Moon.
#pragma once

#include <optional>

#include "platform/graphics.h"
#include "settings/preferences_file.h"
#include "sky/sky_view.h"

namespace lunovis {

struct State;

// The compass point faced for an azimuth in degrees: N up to 45, E above 45
// up to 135, S above 135 up to 225, W above 225 up to 315, N above 315.
char faceDirection(double azimuth);

// The projection of one drawing of the local sky.
struct SkyWindow {
    bool horizon = true;  // the horizon view; otherwise the hemisphere view
    int width = 0;        // W: maximum x - 44 in the horizon view, maximum x in the hemisphere view
    int height = 0;       // H: maximum y - 50
    int cx = 0, cy = 0;   // W / 2 and (maximum y - 20) / 2
    int radius = 0;       // cy - 8
    double zoomX = 1, zoomY = 1;
    double centre = 0;    // the azimuth faced by the horizon view

    static SkyWindow of(const platform::Graphics& g, const Preferences& prefs, std::int16_t skyView);
    // Whether the horizon view covers the azimuth: within 90 degrees of the
    // point faced.  The hemisphere view covers every azimuth.
    bool covers(double azimuth) const;
    // Where a point above the horizon that the view covers is drawn.
    std::optional<platform::Point> project(double altitude, double azimuth) const;
    // Whether a star at p is drawn: inside the chart (1 <= x < W, 1 <= y < H)
    // in the horizon view, anywhere in the hemisphere view.
    bool holdsStar(platform::Point p) const;
};

// The zoom keys: X/x, Y/y and Z/z raise and lower zoomX, zoomY or both by
// 0.1 while the value stays within 0.1 to 3.0, D resets both to 1.0, F1 to
// F10 set fixed pairs.  False for other keys.
bool changeSkyZoom(Preferences& prefs, SkyKey key);

enum class SkyBody { sun, moon };
// The Sun as a yellow circle or the Moon with its lit part, at a size that
// follows zoomX, when it is above the horizon and (horizon view) within the
// window.
void drawSkyBody(State& state, double altitude, double azimuth, SkyBody body, const SkyWindow& window,
                 const MoonSunState& appearance);

// One whole drawing of the local sky for the instant; cleanView hides the
// scales, the text panel and the key bar.  False when STARDATA.DAT is
// missing (after its message; nothing more is drawn).
bool drawLocalSky(State& state, const SkyInstant& instant, bool cleanView);

// Main-menu entry 3: asks for the place, the moment and the maximum
// magnitude, then shows the sky, first facing the Moon, until SPACE or ESC
// and returns in text mode.
void runLocalSky(State& state);

}  // namespace lunovis
