// A program state on a headless machine driven by a key script, and a fresh
// working directory for tests that touch files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "program/state.h"
#include "platform/frontends/headless.h"

namespace lunovis::test {

inline std::vector<platform::ScriptedKey> keys(std::string_view script) {
    std::string error;
    auto parsed = platform::parseKeyScript(script, error);
    if (!parsed) throw std::invalid_argument(error);
    return *parsed;
}

inline platform::DateTime testMoment() { return {2026, 12, 22, 12, 30, 45, 0}; }

// A wait of the program and the screen shown during it.
struct Wait {
    int milliseconds;
    platform::Console::Snapshot screen;
    std::vector<std::uint8_t> graphics;  // the graphics screen, when it is open
};

// The headless frontend that also keeps every wait.
class WaitRecordingFrontend : public platform::HeadlessFrontend {
public:
    using HeadlessFrontend::HeadlessFrontend;
    void pause(const platform::Machine& machine, int milliseconds) override {
        const auto& g = machine.graphics;
        waits.push_back({milliseconds, machine.console.save(), g.isOpen() ? g.pixels() : std::vector<std::uint8_t>{}});
    }
    std::vector<Wait> waits;
};

// The characters of a screen from a position on, as code page 437 bytes.
inline std::string textAt(const platform::Console::Snapshot& screen, int column, int row, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>(screen.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1) + i].ch);
    return text;
}

inline std::string textAt(const platform::Console& con, int column, int row, std::size_t length) {
    return textAt(con.save(), column, row, length);
}

struct Rig {
    explicit Rig(std::string_view script = "", platform::DateTime now = testMoment(),
                 platform::Adapter adapter = platform::Adapter::Vga)
        : frontend(keys(script)), machine(frontend, platform::Clock(now), adapter), state(machine) {}

    // The text of one screen row, without trailing blanks.
    std::string row(int r) const {
        std::string text = machine.console.rowText(r);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    WaitRecordingFrontend frontend;
    platform::Machine machine;
    State state;
};

// The screen a text dialog starts on: white on blue, the cursor at column 1,
// row 8, as the computing screens leave it before asking for the place.
inline void prepareDialogScreen(State& state) {
    state.con.textBackground(platform::Blue);
    state.con.textColor(platform::White);
    state.con.clrScr();
    state.con.gotoXY(1, 8);
}

// The lines of a text file, as a screen dump holds its rows.
inline std::vector<std::string> fileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Makes a new empty directory the working directory for the test's lifetime.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lunovis-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace lunovis::test
