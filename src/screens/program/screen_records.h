// The records the screens keep for the whole run, held by the program's
// state (program/state.h): the switches and views the user last chose and
// the values last computed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "astro/appearance.h"
#include "astro/magnetic.h"
#include "astro/moon.h"
#include "astro/phases.h"
#include "astro/riseset.h"
#include "base/real48.h"
#include "hijri/hijri.h"
#include "scan/scan_engine.h"
#include "visibility/sighting.h"

namespace lunovis {

// The overlay switches of the close-up, +1 on and -1 off; they keep their
// values for the whole run.  (The crescent switch belongs to the disc
// drawing, MoonDiscState.)
struct CloseUpSwitches {
    std::int16_t showCraters = -1;     // C: crater rings from moonface.dat
    std::int8_t showCraterNames = -1;  // N: names of the craters above 200 km, with the rings
    std::int16_t showMoonGrid = -1;    // G: ticks, selenographic grid, legend, centre marks
};

// What the disc drawing keeps for the whole run.
struct MoonDiscState {
    std::int8_t showCrescentArc = -1;  // 1: the crescent is shortened to its visible arc
    Real48 crescentArc;                // degrees 0..180: the arc of the bright limb drawn last
};

// A crater name and the top-left corner of its text on the screen (the
// projected centre of the crater).
struct CraterLabel {
    std::string name;  // at most 20 characters
    std::int16_t x = 0, y = 0;
    double size = 0;  // the crater's diameter, km
};

// The labels of the current crater drawing: every crater that wants one
// while the rings are drawn; then, once drawCraterLabels has run, those it
// wrote, the largest crater first.
struct CraterLabels {
    std::vector<CraterLabel> entries;
};

// The switches of the sky charts, +1 on and -1 off; they keep their values
// for the whole run.  (The magnitude, the zoom factors and the compass point
// faced belong to the preferences, whose factory defaults reset them.)
struct SkySwitches {
    std::int16_t skyView = 1;                   // local sky: +1 horizon view, -1 hemisphere view
    std::int16_t showConstellations = 1;        // C: the figures of consteln.dat
    std::int16_t showConstellationLabels = -1;  // L: constellation abbreviations and bright-star names
};

// How the globe is turned and whether the grid is drawn; kept for the run.
struct GlobeView {
    Real48 sphereLongitudeOffset;  // degrees, added to every longitude: the meridian -offset faces the viewer
    Real48 sphereTilt;             // degrees: the latitude at the middle of the globe
    std::int16_t gridOn = 1;       // +1 the grid is drawn, -1 not
};

// Which sighting the panel reads out.
enum class ReadoutChoice : std::uint8_t { mostEast, youngest };

// The scan's state, kept for the run: the globe's view, the readout chosen,
// and what the last scan found.
struct ScanState {
    GlobeView view;
    ReadoutChoice readoutChoice = ReadoutChoice::mostEast;
    double conjunction = 0;    // day number (TD) of the new moon of the last scan
    ScanOutcome outcome;       // the last walk, with every sighting in the order found
    // false when scan.dat could not be written: the map is then redrawn
    // from the walk's own records for as long as the screen lasts.
    bool recordsSaved = true;
    SightingReadout mostEastReadout;
    SightingReadout youngestReadout;
};

struct SummaryValues {
    // Header.
    MagneticModel magnetic;           // read and evaluated for the place and date
    bool magneticModelValid = false;  // the working year lies within 10 years of the model's epoch
    LunationPhases phases;            // the new and full moon of the current lunation (TD)
    double perigeeJde = 0;            // of the working month (TD)
    double apogeeJde = 0;
    SunRiseSet sunRiseSet;            // the user's kind of sunrise and sunset
    MoonRiseSet moonRiseSet;
    SunRiseSet apparentSunRiseSet;    // the lags are taken from the apparent sunrise and sunset
    // Moonrise minus sunrise in hours, when both bodies rise and set and the
    // Moon's rising is on the date; the evening's moonset (eveningMoonset,
    // display time scale, beyond 24 after midnight) and it minus sunset in
    // hours.
    std::optional<double> sunriseMoonriseLag;
    std::optional<double> eveningMoonset;
    std::optional<double> sunsetMoonsetLag;
    std::optional<double> bestTime;   // sunset + 4/9 of the moonset lag, display time scale

    // Page 1: the working instant, under the user's preferences.
    MoonPosition moon;
    MoonSunState appearance;          // the Moon's and Sun's places, phase, semi-diameter, distance, age, elongation
    HorizontalPosition moonAtInstant;
    HorizontalPosition sunAtInstant;

    // Pages 2 and 3: sunset and the Sun 5 degrees down.
    EveningSummary evening;
    NewMoonVerdict verdict;           // "New Moon Visibility" at sunset
    HorizontalPosition moonAtSunFiveDown;
    HorizontalPosition sunAtSunFiveDown;

    // Page 4.
    HijriMonthStart hijri;
};

}  // namespace lunovis
