// The program-wide state: the records every screen reads and writes, and the
// machine they are shown on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "astro/site.h"
#include "astro/timescales.h"
#include "astro/working_time.h"
#include "files/gazetteer.h"
#include "files/time_zones.h"
#include "platform/machine.h"
#include "program/screen_records.h"
#include "settings/atlas_file.h"
#include "settings/preferences_file.h"
#include "ui/context.h"

namespace lunovis {

// What the commands know of the place beyond the Site; the interactive
// program leaves it empty.
struct CommandPlace {
    // The place's name in the outputs, UTF-8: as given, or the atlas's form
    // of the gazetteer's name (the Site's name is the screens' field, in
    // code page 437).
    std::string name;
    // The zone that decides the offset and the summer time; the Site's
    // timeZone is then its offset at the working moment, summer time
    // included, and the place keeps no summer time of the preferences' rule.
    std::optional<TimeZone> zone;
    ZoneOffset offset;                             // of the zone at the working moment
    std::optional<GazetteerPlace> gazetteerPlace;  // the gazetteer's entry the place was found as
    std::size_t namesakes = 0;                     // places of the gazetteer of that name (in the country asked for)
};

// The toolkit's context (the machine, its console, the monitor kind of the
// preferences and the ESC and dump flags) and the records of the program.
struct State : UiContext {
    explicit State(platform::Machine& m) : UiContext(m, prefs.monitorType) {}

    Site site;
    Preferences prefs;
    WorkingDateTime working;
    InstantTimes times;            // derived from the working moment
    Atlas atlas;                   // the town atlas as last loaded
    // DEFAULTS.LV's record as this run last read it (or its settings as last
    // saved): a save keeps what another program saved since of the rest.
    std::vector<std::uint8_t> storedPreferences;

    int menuSelection = 1;         // main-menu entry highlighted next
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
