// The summary tables run headless through the place and date dialogs, with a
// town the atlas does not have entered by hand.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "settings/preferences.h"
#include "summary/summary_screen.h"
#include "support/rig.h"

namespace lunovis::test {

struct SummaryPlace {
    double latitude;   // degrees
    double longitude;  // degrees
    int zoneHours;
    bool summerTime = false;
};

struct SummaryMoment {
    int year, month, day, hour, minute, second;
};

// The keys of the manual place-data dialog: hemisphere, degrees and whole
// minutes of each coordinate, the zone, height 0 and the summer-time answer.
inline std::string placeDataKeys(const SummaryPlace& p) {
    const auto coordinate = [](double value, char positive, char negative) {
        int degrees = static_cast<int>(std::fabs(value));
        int minutes = static_cast<int>(std::lround((std::fabs(value) - degrees) * 60));
        if (minutes == 60) {
            ++degrees;
            minutes = 0;
        }
        return std::string(1, value >= 0 ? positive : negative) + std::to_string(degrees) + "{ENTER}" +
               std::to_string(minutes) + "{ENTER}";
    };
    return coordinate(p.latitude, 'N', 'S') + coordinate(p.longitude, 'E', 'W') + std::to_string(p.zoneHours) +
           "{ENTER}{ENTER}" + (p.summerTime ? "Y" : "N");
}

inline std::string momentKeys(const SummaryMoment& m) {
    std::string keys;
    for (int field : {m.year, m.month, m.day, m.hour, m.minute, m.second}) keys += std::to_string(field) + "{ENTER}";
    return keys;
}

// The keys that take the summary from the place prompt to its first screen.
inline std::string summaryKeys(const SummaryPlace& place, const SummaryMoment& moment) {
    return "Xanadu{ENTER}" + placeDataKeys(place) + momentKeys(moment);
}

// A fresh working directory, the factory preferences (topocentric,
// refracted, criterion 8) and the screen the menu leaves; run() starts the summary and stops when the keys run out.
struct SummaryRig {
    SummaryRig(const SummaryPlace& place, const SummaryMoment& moment, const std::string& keys = "")
        : rig(summaryKeys(place, moment) + keys) {
        applyFactoryDefaults(rig.state);
        applyAdvancedDefaults(rig.state);
        prepareDialogScreen(rig.state);
    }
    // True when the summary was still waiting for a key.
    bool run() {
        try {
            runSummary(rig.state);
        } catch (const platform::EndOfInput&) {
            return true;
        }
        return false;
    }
    // Screen text from a window column of the summary (screen column - 1).
    std::string at(int windowColumn, int row, std::size_t length) const {
        return textAt(rig.machine.console, windowColumn + 1, row, length);
    }
    // Whether the screen shows text from a window column.
    bool shows(int windowColumn, int row, const std::string& text) const {
        return at(windowColumn, row, text.size()) == text;
    }
    std::uint8_t attr(int windowColumn, int row) const {
        return rig.machine.console.cell(windowColumn + 1, row).attr;
    }
    // A time of day shown as "8h   05m 06s" at a window column, in hours.
    double timeAt(int windowColumn, int row) const {
        const std::string text = at(windowColumn, row, 12);
        int h = 0, m = 0, s = 0;
        if (std::sscanf(text.c_str(), "%dh %dm %ds", &h, &m, &s) != 3) return NAN;
        return h + m / 60.0 + s / 3600.0;
    }

    ScratchDirectory dir;
    Rig rig;
};

}  // namespace lunovis::test
