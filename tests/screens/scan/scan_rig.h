// The global scan's screens in tests: a state with the factory preferences in
// a scratch working directory, the graphics screen of every key read and
// every tone, and whether a text is shown in a colour on a framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/preferences.h"
#include "support/data_files.h"
#include "support/graphics_rig.h"
#include "support/rig.h"

namespace lunovis::test {

using Pixels = std::vector<std::uint8_t>;

// The headless frontend that also keeps the text and the graphics screen
// shown at each key read and every tone started.
class ScanFrontend : public WaitRecordingFrontend {
public:
    using WaitRecordingFrontend::WaitRecordingFrontend;
    platform::Key waitKey(const platform::Machine& machine) override {
        screens.push_back(machine.console.save());
        frames.push_back(machine.graphics.isOpen() ? machine.graphics.pixels() : Pixels{});
        return WaitRecordingFrontend::waitKey(machine);
    }
    void sound(int hertz) override {
        tones.push_back(hertz);
        WaitRecordingFrontend::sound(hertz);
    }
    std::vector<platform::Console::Snapshot> screens;
    std::vector<Pixels> frames;
    std::vector<int> tones;
};

// The factory preferences (criterion 8, 2-degree grid from 60 S to 60 N,
// full-screen map, topocentric and refracted) with the data directory of the
// source tree, in a fresh working directory.
struct ScanRig {
    explicit ScanRig(std::string_view script = "", platform::Adapter adapter = platform::Adapter::Vga)
        : frontend(keys(script)), machine(frontend, platform::Clock(testMoment()), adapter), state(machine) {
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        state.dataDirectory = LUNOVIS_DATA_DIR;
        prepareDialogScreen(state);
    }
    // Graphics as detection finds it, cleared.
    platform::Graphics& open() {
        int driverNumber = platform::driver::Detect, modeNumber = 0;
        machine.graphics.initGraph(driverNumber, modeNumber);
        return machine.graphics;
    }

    ScratchDirectory directory;
    ScanFrontend frontend;
    platform::Machine machine;
    State state;
};

inline int pixelAt(const platform::Graphics& like, const Pixels& pixels, int x, int y) {
    return pixels[static_cast<std::size_t>(y * like.width() + x)];
}

// Whether every pixel that the text alone sets at screen position (x, y)
// has the colour in the pixels of a screen of like's mode.
inline bool textShown(const platform::Graphics& like, const Pixels& pixels, int x, int y, std::string_view text,
                      int colour, platform::TextDirection direction = platform::TextDirection::Horizontal) {
    platform::Graphics alone = like;
    alone.setViewPort(0, 0, like.getMaxX(), like.getMaxY(), true);
    alone.setBkColor(0);
    alone.clearDevice();
    alone.setColor(1);
    alone.setTextDirection(direction);
    alone.outTextXY(x, y, text);
    bool any = false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (alone.pixels()[i] == 0) continue;
        any = true;
        if (pixels[i] != colour) return false;
    }
    return any;
}
inline bool textShown(const platform::Graphics& g, int x, int y, std::string_view text, int colour) {
    return textShown(g, g.pixels(), x, y, text, colour);
}

inline std::size_t countColour(const Pixels& pixels, int colour) {
    std::size_t n = 0;
    for (const std::uint8_t p : pixels) n += p == colour;
    return n;
}

}  // namespace lunovis::test
