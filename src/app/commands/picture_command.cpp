#include "app/commands/picture_command.h"

#include "app/commands/forms.h"
#include "app/commands/output_file.h"
#include "app/commands/report.h"
#include "astro/coordinates.h"
#include "closeup/craters.h"
#include "app/commands/session.h"
#include "closeup/closeup_screen.h"
#include "platform/render.h"
#include "ui/graphics_screen.h"
#include "sky/local_sky.h"
#include "sky/star_chart.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry pictureEntries[] = {
    {"--png", "FILE", "the PNG image to write (required)"},
    {"--clean", "", "without the key bar (the local sky also without its scales and text panel)"},
};
constexpr OptionEntry starEntries[] = {
    {"--magnitude", "N", "stars brighter than magnitude N are drawn (1 to 7; default 5)"},
    {"--constellations", "", "the constellation figures are drawn (the default)"},
    {"--no-constellations", "", "no constellation figures"},
    {"--labels", "", "the constellation and star names are drawn"},
    {"--no-labels", "", "no names (the default)"},
};
constexpr OptionEntry skyEntries[] = {
    {"--view", "horizon|hemisphere", "towards one compass point, or the whole sky (default horizon)"},
    {"--facing", "N|E|S|W", "the compass point the horizon view faces; default the Moon's"},
    {"--zoom", "F", "both scale factors (0.1 to 3.0; default 1)"},
    {"--zoom-x", "F", "the scale factor across"},
    {"--zoom-y", "F", "the scale factor up"},
};
constexpr OptionEntry closeUpEntries[] = {
    {"--craters", "", "the crater rings of moonface.dat"},
    {"--crater-names", "", "the names of the craters above 200 km (with --craters)"},
    {"--grid", "", "the selenographic grid, the north-south ticks and the centre marks"},
    {"--arc", "", "the crescent shortened to the arc that can be seen, and its length"},
};
const OptionGroup pictureOptions{pictureEntries};
const OptionGroup starOptions{starEntries};
const OptionGroup skyOptions{skyEntries};
const OptionGroup closeUpOptions{closeUpEntries};

std::int16_t onOff(bool on) { return on ? 1 : -1; }

// The session with the place and moment of the options, on the graphics
// screen; the image file's name.
std::string openPicture(const Arguments& args, const CommandContext& context, State& state) {
    const auto png = args.text("--png");
    if (!png) throw UsageError{"--png FILE is required"};
    applyScreenModeOption(args, state);
    applyComputingOptions(args, state.prefs);
    applyPlaceRequest(placeRequestOf(args), state, context.err);
    if (!openGraphics(state)) throw RunError{"the graphics screen cannot be started"};
    return *png;
}

void applyStarOptions(const Arguments& args, State& state) {
    if (const auto magnitude = args.integer("--magnitude", 1, 7))
        state.prefs.starChartMaxMagnitude = static_cast<std::int16_t>(*magnitude);
    if (const auto on = args.either("--constellations", "--no-constellations"))
        state.sky.showConstellations = onOff(*on);
    if (const auto on = args.either("--labels", "--no-labels")) state.sky.showConstellationLabels = onOff(*on);
}

// The image, and the place, the moment and the numbers of the picture's panel.
int writePicture(const Arguments& args, const CommandContext& context, State& state, const std::string& png,
                 const Fields& panel) {
    writeImage(context, png, platform::renderGraphics(state.machine.graphics));
    Fields f;
    f.text("png", "Image", png);
    placeFields(f, state);
    momentFields(f, state);
    f.group("panel", "Panel") = panel;
    Report(context.out, args.has("--json")).print(f);
    return 0;
}

const RunError unreadableStars{std::string(starCatalogueFileName) + " cannot be read"};

int runStarChart(const Arguments& args, const CommandContext& context) {
    Session session(context);
    State& state = session.state();
    applyStarOptions(args, state);
    requireStarFiles(state);
    const std::string png = openPicture(args, context, state);
    const SkyInstant instant = computeSkyInstant(state);
    if (!drawStarChart(state, instant, std::nullopt, !args.has("--clean"))) throw unreadableStars;
    const MoonSunState& a = instant.appearance;
    Fields panel;
    panel.number("moonDeclination", "Moon Dec", a.moonDeclination * degreesPerRadian, 3);
    panel.number("moonRightAscensionHours", "Moon RA", a.moonRightAscension * degreesPerRadian / 15, 3);
    panel.number("sunDeclination", "Sun Dec", a.sunDeclination * degreesPerRadian, 3);
    panel.number("sunRightAscensionHours", "Sun RA", a.sunRightAscension * degreesPerRadian / 15, 3);
    panel.number("illuminatedFraction", "Phase", a.illuminatedFraction, 4);
    panel.number("brightLimbAngle", "Bright limb angle", a.brightLimbAngle * degreesPerRadian, 3);
    return writePicture(args, context, state, png, panel);
}

int runSky(const Arguments& args, const CommandContext& context) {
    Session session(context);
    State& state = session.state();
    Preferences& prefs = state.prefs;
    applyStarOptions(args, state);
    if (const auto view = args.choice("--view", {"horizon", "hemisphere"})) state.sky.skyView = onOff(*view == 0);
    if (const auto zoom = args.number("--zoom", 0.1, 3.0)) prefs.skyZoomX = prefs.skyZoomY = *zoom;
    if (const auto zoom = args.number("--zoom-x", 0.1, 3.0)) prefs.skyZoomX = *zoom;
    if (const auto zoom = args.number("--zoom-y", 0.1, 3.0)) prefs.skyZoomY = *zoom;
    const auto facing = args.choice("--facing", {"N", "E", "S", "W"});
    requireStarFiles(state);
    const std::string png = openPicture(args, context, state);
    const SkyInstant instant = drawSky(state, facing ? std::optional<char>("NESW"[*facing]) : std::nullopt, args.has("--clean"));
    Fields panel;
    panel.text("view", "View", state.sky.skyView == 1 ? "horizon" : "hemisphere");
    if (state.sky.skyView == 1)
        panel.text("facing", "Facing", std::string(1, static_cast<char>(prefs.skyFacing)));
    else
        panel.none("facing", "Facing", "wholeSky", "");
    panel.number("moonAltitude", "Moon Alt", instant.moonAltitude, 3);
    panel.number("moonAzimuth", "Moon Azi", instant.moonAzimuth, 3);
    panel.number("sunAltitude", "Sun Alt", instant.sunAltitude, 3);
    panel.number("sunAzimuth", "Sun Azi", instant.sunAzimuth, 3);
    return writePicture(args, context, state, png, panel);
}

int runCloseUp(const Arguments& args, const CommandContext& context) {
    Session session(context);
    State& state = session.state();
    CloseUpSwitches& s = state.closeUp;
    s.showCraters = onOff(args.has("--craters"));
    s.showCraterNames = static_cast<std::int8_t>(onOff(args.has("--crater-names")));
    s.showMoonGrid = onOff(args.has("--grid"));
    state.moonDisc.showCrescentArc = static_cast<std::int8_t>(onOff(args.has("--arc")));
    if (args.has("--craters")) requireCatalogues(state, {craterFileName});
    const std::string png = openPicture(args, context, state);
    const CloseUpPanel p = drawCloseUp(state, !args.has("--clean"));
    Fields panel;
    panel.number("moonAgeHours", "Moon Age (h)", p.moonAgeDays * 24, 2);
    panel.number("illuminatedFraction", "Phase", p.illuminatedFraction, 4);
    panel.number("librationLatitude", "Libration lat", p.librationLatitude, 3);
    panel.number("librationLongitude", "Libration long", p.librationLongitude, 3);
    panel.number("sunSelenographicLatitude", "Selen Sun lat", p.sunSelenographicLatitude, 3);
    panel.number("sunSelenographicLongitude", "Selen Sun long", p.sunSelenographicLongitude, 3);
    panel.number("sunColongitude", "Selen Sun colong", p.sunColongitude, 3);
    panel.number("axisPositionAngle", "Position angle of axis", p.axisPositionAngle, 3);
    panel.number("parallacticAngle", "Parallactic angle", p.parallacticAngle, 3);
    panel.number("brightLimbAngle", "Bright limb angle", p.brightLimbAngle, 3);
    panel.number("moonAltitude", "Moon Alt", p.moonAltitude, 3);
    panel.number("moonAzimuth", "Moon Azi", p.moonAzimuth, 3);
    if (state.moonDisc.showCrescentArc == 1)
        panel.number("crescentArcLength", "Arc Length", state.moonDisc.crescentArc, 0);
    else
        panel.none("crescentArcLength", "Arc Length", "notDrawn", "");
    return writePicture(args, context, state, png, panel);
}

}  // namespace

void requireStarFiles(const State& state) {
    requireCatalogues(state, {starCatalogueFileName, brightStarFileName});
    if (state.sky.showConstellations == 1) requireCatalogues(state, {constellationFileName});
}

SkyInstant drawSky(State& state, std::optional<char> facing, bool clean) {
    const SkyInstant instant = computeSkyInstant(state);
    // Like the screen, the view opens towards the Moon.
    state.prefs.skyFacing = facing ? *facing : faceDirection(instant.moonAzimuth);
    if (!drawLocalSky(state, instant, clean)) throw unreadableStars;
    return instant;
}

const Command starChartCommand{
    "starchart",
    "starchart --png FILE [options]",
    "the star chart of a place and moment as a PNG image",
    "Draws the star chart of main-menu entry 2 (declination against right\n"
    "ascension from -50 to +50 degrees, with the Moon, the Sun and its yearly\n"
    "path) for the place and moment and writes the screen as a PNG image.",
    {pictureOptions, screenModeOptions, starOptions, placeOptions, momentOptions, positionOptions, outputOptions, dataOptions},
    runStarChart,
};

const Command skyCommand{
    "sky",
    "sky --png FILE [options]",
    "the local sky of a place and moment as a PNG image",
    "Draws the local sky of main-menu entry 3 (altitude against azimuth\n"
    "towards a compass point, or the whole visible hemisphere) for the place\n"
    "and moment and writes the screen as a PNG image.  As the screen does, the\n"
    "horizon view faces the Moon unless --facing says otherwise.",
    {pictureOptions, screenModeOptions, starOptions, skyOptions, placeOptions, momentOptions, positionOptions, outputOptions, dataOptions},
    runSky,
};

const Command closeUpCommand{
    "closeup",
    "closeup --png FILE [options]",
    "the Moon close-up of a place and moment as a PNG image",
    "Draws the Moon close-up of main-menu entry 4 (the disc with the zenith at\n"
    "the top, its lit part and the panel of librations and angles) for the\n"
    "place and moment and writes the screen as a PNG image.",
    {pictureOptions, screenModeOptions, closeUpOptions, placeOptions, momentOptions, positionOptions, outputOptions, dataOptions},
    runCloseUp,
};

}  // namespace lunovis::commands
