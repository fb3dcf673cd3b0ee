// The sky charts in tests: a run from the place dialog on, at GREENWICH (the
// one town of the atlas), with every graphics screen shown at a key read
// kept, and small star files written into the working directory.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "sky/catalogue.h"
#include "support/data_files.h"
#include "support/graphics_rig.h"
#include "support/rig.h"

namespace lunovis::test {

// 2026 March 21 at 18:30 GMT at Greenwich: the Sun just set in the west, the
// two-day-old crescent 30 degrees up at azimuth 261, Orion in the south-west.
inline const std::string youngMoonEvening = "2026{ENTER}3{ENTER}21{ENTER}18{ENTER}30{ENTER}0{ENTER}";

// The place (ENTER keeps GREENWICH), the moment, the maximum magnitude and
// then the keys of the screen.
inline std::string skyScript(const std::string& magnitude, const std::string& keys,
                             const std::string& moment = youngMoonEvening) {
    return "{ENTER}" + moment + magnitude + "{ENTER}" + keys;
}

struct SkyRig {
    ScratchDirectory dir;  // the working directory of the run
    // The star files are read from the program's data directory unless
    // ownFilesOnly, when only those the test writes into the working
    // directory exist.
    explicit SkyRig(const std::string& keys, bool ownFilesOnly = false)
        : dir(), frontend(test::keys(keys)), machine(frontend, platform::Clock(testMoment())), state(machine) {
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        writeGreenwichAtlas();
        state.site.name = "GREENWICH";
        if (!ownFilesOnly) state.dataDirectory = LUNOVIS_DATA_DIR;
        prepareDialogScreen(state);
    }

    // Runs the screen until it returns; false when the key script ran out first.
    template <typename Screen>
    bool run(Screen runScreen) {
        try {
            runScreen(state);
            return true;
        } catch (const platform::EndOfInput&) {
            return false;
        }
    }

    // A graphics screen of the mode the screens run in, for geometry and texts.
    platform::Graphics screen() const {
        platform::Graphics g;
        int driverNumber = platform::driver::Detect, modeNumber = 0;
        g.initGraph(driverNumber, modeNumber);
        return g;
    }
    const Pixels& lastFrame() const { return frontend.frames.back(); }
    int at(const Pixels& frame, int x, int y) const { return frame[static_cast<std::size_t>(y * 640 + x)]; }
    int at(int x, int y) const { return at(lastFrame(), x, y); }
    std::size_t waitsOf(int milliseconds) const {
        std::size_t n = 0;
        for (const Wait& w : frontend.waits) n += w.milliseconds == milliseconds ? 1 : 0;
        return n;
    }

    FrameRecordingFrontend frontend;
    platform::Machine machine;
    State state;
};

// One catalogue record.
struct StarFixture {
    int hours = 0, minutes = 0, seconds = 0;
    double declination = 0;  // degrees, whole arc minutes
    std::int16_t magnitudeHundredths = 500;
    char marker = ' ';
};

inline void writeStars(const std::vector<StarFixture>& stars) {
    std::string bytes;
    for (const StarFixture& s : stars) {
        const int totalMinutes = static_cast<int>(std::lround(std::abs(s.declination) * 60));
        const std::array<char, StarRecord::size> record{
            static_cast<char>(s.hours),
            static_cast<char>(s.minutes),
            static_cast<char>(s.seconds),
            s.declination < 0 ? '-' : '+',
            static_cast<char>(totalMinutes / 60),
            static_cast<char>(totalMinutes % 60),
            s.marker,
            static_cast<char>(s.magnitudeHundredths & 0xFF),
            static_cast<char>((s.magnitudeHundredths >> 8) & 0xFF),
        };
        bytes.append(record.data(), record.size());
    }
    writeFile("STARDATA.DAT", bytes);
}

}  // namespace lunovis::test
