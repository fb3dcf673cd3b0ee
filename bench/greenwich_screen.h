// The program as a redraw benchmark runs it: the factory preferences, the
// place GREENWICH, the working moment in local time, the data files of the
// repository and graphics open on the headless machine.
#pragma once

#include <filesystem>

#include "program/state.h"
#include "platform/frontends/headless.h"
#include "settings/datetime_entry.h"
#include "settings/preferences.h"

namespace lunovis {

struct GreenwichScreen {
    explicit GreenwichScreen(platform::DateTime moment)
        : frontend({}), machine(frontend, platform::Clock(moment)), state(machine) {
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        state.dataDirectory = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
        state.site.name = "GREENWICH";
        state.site.latitude = 51.4769;
        state.site.longitude = 0.0;
        setWorkingMoment(state.working, moment);
        state.times.enteredHours = moment.hour + moment.minute / 60.0 + moment.second / 3600.0;
        refreshTimeScales(state);
        int driverNumber = platform::driver::Detect, modeNumber = 0;
        machine.graphics.initGraph(driverNumber, modeNumber);
    }

    platform::HeadlessFrontend frontend;
    platform::Machine machine;
    State state;
};

}  // namespace lunovis
