// What every command starts from: a program state on a headless machine with
// no keys, the preferences of DEFAULTS.LV in the working directory (or the
// factory ones, always those of the web server: CommandContext), and the
// options that override them for the run, for the place and for the moment.  Nothing is written to DEFAULTS.LV or TOWNS.DAT.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "app/commands/command_line.h"
#include "app/commands/report.h"
#include "products/place_request.h"
#include "program/state.h"
#include "platform/frontends/headless.h"

namespace lunovis::commands {

class Session {
public:
    // The system clock's UT gives the moment when no option does; the catalogues
    // come from the working directory or the context's data directory; a
    // damaged DEFAULTS.LV is reported on the context's err.  The preferences
    // are the context's.
    explicit Session(const CommandContext& context);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    State& state() { return state_; }

private:
    platform::HeadlessFrontend frontend_;
    platform::Machine machine_;
    State state_;
};

// --data-dir, taken by every command.
extern const OptionGroup dataOptions;
// --place, --country, --list, --lat, --lon, --zone, --tz, --height,
// --summer, --no-summer.
extern const OptionGroup placeOptions;
// --date, --time, --ut, --lt.
extern const OptionGroup momentOptions;
// --date alone.
extern const OptionGroup dateOptions;
// --criterion, --yallop.
extern const OptionGroup criterionOptions;
// --topocentric, --geocentric, --refraction, --no-refraction.
extern const OptionGroup positionOptions;
// --sunset.
extern const OptionGroup sunsetOptions;
// --json.
extern const OptionGroup outputOptions;
// --svga, of the commands that draw a graphics screen.
extern const OptionGroup screenModeOptions;

// Throws RunError naming the first catalogue of the names that is in neither
// the working directory nor the data directory.
void requireCatalogues(const State& state, std::initializer_list<std::string_view> names);

// The criterion, the position settings and the kind of sunset of the
// options (those the command takes), over the preferences.
void applyComputingOptions(const Arguments& args, Preferences& prefs);
// The 256-colour mode of --svga for the graphics screen, as the program's
// first argument s or h chooses it.
void applyScreenModeOption(const Arguments& args, State& state);
// The place request of the options of the place and of the moment.
PlaceRequest placeRequestOf(const Arguments& args);
// The criterion of the request (when it gives one); the place and its zone
// (State::commandPlace): a town of the atlas by name,
// else the gazetteer's likeliest place of that name (of --country),
// with a note on err when it has namesakes; or a new place at the
// coordinates given, whatever town has the name of --place.  Without either
// the default city of the preferences.  An atlas town takes the zone of the
// gazetteer's place it is (its name, within 50 km), else that of the
// nearest place within 25 km when it keeps the town's standard time;
// --zone gives a zone, --tz a fixed one with the preferences' summer-time
// rule; then the moment, as applyMomentOptions sets it.
void applyPlaceRequest(const PlaceRequest& request, State& state, std::ostream& err);
// The working date and time of the options, the clock's where they are not
// given (its UT, in the place's clock time unless the entries are in UT),
// and the time mode; then the offset of the place's zone at that moment and
// the times of the instant (summer time decided for the place).
void applyMomentOptions(const Arguments& args, State& state);
// The same for a date and a time of day as --date and --time give them, in
// the time mode of the preferences.
void applyMoment(const std::optional<std::string>& date, const std::optional<std::string>& time, State& state);

// --place NAME --list: the atlas town of that name and the gazetteer's
// places of that name (of --country), else those whose name begins so;
// exit status 1 when there is none.
int listPlaces(const Arguments& args, const CommandContext& context);
// The fields of a place of the gazetteer.
void gazetteerFields(Fields& f, const GazetteerPlace& place);
// The fields of a town of the atlas (TOWNS.DAT): name, country, place, zone and height.
void townFields(Fields& f, const TownRecord& town);

}  // namespace lunovis::commands
