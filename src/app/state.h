// The program-wide state: the records every screen reads and writes, and the
// machine they are shown on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "astro/timescales.h"
#include "closeup/closeup_screen.h"
#include "closeup/craters.h"
#include "closeup/moon_disc.h"
#include "files/gazetteer.h"
#include "files/time_zones.h"
#include "platform/machine.h"
#include "scan/scan_screen.h"
#include "settings/atlas.h"
#include "settings/site.h"
#include "settings/working_time.h"
#include "shell/calendar.h"
#include "sky/sky_view.h"
#include "summary/summary_values.h"

namespace lunovis {

// What the commands know of the place beyond the Site; the interactive
// program leaves it empty.
struct CommandPlace {
    // The zone that decides the offset and the summer time; the Site's
    // timeZone is then its offset at the working moment, summer time
    // included, and the place keeps no summer time of the preferences' rule.
    std::optional<TimeZone> zone;
    ZoneOffset offset;                             // of the zone at the working moment
    std::optional<GazetteerPlace> gazetteerPlace;  // the gazetteer's entry the place was found as
    std::size_t namesakes = 0;                     // places of the gazetteer of that name (in the country asked for)
};

struct State {
    explicit State(platform::Machine& m) : machine(m), con(m.console) {}

    platform::Machine& machine;
    platform::Console& con;

    Site site;
    Preferences prefs;
    WorkingDateTime working;
    InstantTimes times;            // derived from the working moment
    Atlas atlas;                   // the town atlas as last loaded

    bool escapeFlag = false;       // an ESC was read by a prompt or wait
    bool dumpAborted = false;      // the last screen dump was stopped with ESC
    int menuSelection = 1;         // main-menu entry highlighted next
    CalendarDate lastDate;         // the most recent day-number conversion
    std::string firstArgument;     // the first command-line argument ("s", "h", ...)
    std::filesystem::path dataDirectory;  // the installed catalogues (platform::resolveDataFile)
    CommandPlace commandPlace;     // the commands' zone and gazetteer entry of the place

    MoonDiscState moonDisc;        // the crescent switch and the arc drawn last
    CloseUpSwitches closeUp;       // the close-up's overlays as the user last chose them
    CraterLabels craterLabels;     // the names stored by the last crater drawing
    SkySwitches sky;               // the sky charts' view and layers as the user last chose them
    SummaryValues summary;         // every value of the summary tables, as last computed
    ScanState scan;                // the globe view, the readout chosen and the last global scan
};

}  // namespace lunovis
