// The program state the fuzz targets of the screens' readers run in.
#pragma once

#include <utility>
#include <vector>

#include "fuzz.h"
#include "program/state.h"
#include "platform/frontends/headless.h"
#include "platform/machine.h"
#include "settings/datetime_entry.h"
#include "settings/preferences.h"

namespace lunovis::fuzz {

// A program state on a headless machine with the given keys (when they run
// out the machine throws platform::EndOfInput): the factory settings, the
// working moment 2026 March 21 19:30, the catalogues looked up in the working
// directory only.
struct Program {
    explicit Program(std::vector<platform::ScriptedKey> keys = {})
        : frontend(std::move(keys)), machine(frontend, platform::Clock({2026, 3, 21, 19, 30, 0, 0})), state(machine) {
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        WorkingDateTime& w = state.working;
        w.year = w.defaultYear = w.clockYear = 2026;
        w.month = w.defaultMonth = 3;
        w.day = w.defaultDay = 21;
        w.hour = w.defaultHour = 19;
        w.minute = w.defaultMinute = 30;
        state.times.enteredHours = 19.5;
        refreshTimeScales(state);
    }
    platform::HeadlessFrontend frontend;
    platform::Machine machine;
    State state;
};

}  // namespace lunovis::fuzz
