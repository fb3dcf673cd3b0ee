// What every command starts from: a program state on a headless machine with
// no keys, the preferences of DEFAULTS.LV in the working directory (or the
// factory ones), and the options that override them for the run, for the
// place and for the moment.  Nothing is written to DEFAULTS.LV or TOWNS.DAT.
#pragma once

#include <filesystem>

#include "app/commands/command_line.h"
#include "program/state.h"
#include "platform/frontends/headless.h"

namespace lunovis::commands {

class Session {
public:
    // The system clock gives the moment when no option does; the catalogues
    // come from the working directory or the context's data directory; a
    // damaged DEFAULTS.LV is reported on the context's err.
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
// --place, --lat, --lon, --tz, --height, --summer, --no-summer.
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

// The criterion, the position settings and the kind of sunset of the
// options (those the command takes), over the preferences.
void applyComputingOptions(const Arguments& args, Preferences& prefs);
// The place: a town of the atlas by name, or coordinates given (with a name
// for them when --place names a town the atlas lacks), each field of the
// options over the town's; without either the default city of the
// preferences from the atlas.
void applyPlaceOptions(const Arguments& args, State& state);
// The working date and time of the options, the clock's where they are not
// given, and the time mode; then the times of the instant (summer time
// decided for the place).
void applyMomentOptions(const Arguments& args, State& state);

}  // namespace lunovis::commands
