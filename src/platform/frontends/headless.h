// The frontend without a display: keys come from a script, screens go to
// files, delays take no time.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/frontend.h"
#include "platform/keyboard.h"

namespace lunovis::platform {

struct HeadlessOutputs {
    std::optional<std::filesystem::path> screen;  // the last text screen, 25 lines of UTF-8
    std::optional<std::filesystem::path> trace;   // a folder: every frame shown before a key read, .txt and .png
    std::optional<std::filesystem::path> png;     // the last frame, text or graphics
};

class HeadlessFrontend : public Frontend {
public:
    explicit HeadlessFrontend(std::vector<ScriptedKey> keys, HeadlessOutputs outputs = {});

    Key waitKey(const Machine& machine) override;
    bool keyWaiting(const Machine& machine) override;
    void pause(const Machine&, int) override {}
    void sound(int hertz) override { lastTone_ = hertz; }
    void noSound() override { lastTone_ = 0; }
    bool finish(const Machine& machine) override;

    // How many keys of the script have not been read yet.
    std::size_t keysLeft() const { return keys_.size() - next_; }
    int lastTone() const { return lastTone_; }

private:
    void traceFrame(const Machine& machine);

    std::vector<ScriptedKey> keys_;
    std::size_t next_ = 0;
    HeadlessOutputs outputs_;
    int frameNumber_ = 0;
    bool traceFailed_ = false;  // a frame of the trace could not be written
    int lastTone_ = 0;
};

}  // namespace lunovis::platform
