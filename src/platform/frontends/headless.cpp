#include "platform/frontends/headless.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/render.h"

namespace lunovis::platform {

namespace {

bool writeText(const std::filesystem::path& path, const std::string& text) {
    return writeOutputFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptedKey> keys, HeadlessOutputs outputs)
    : keys_(std::move(keys)), outputs_(std::move(outputs)) {
    if (outputs_.trace) {
        std::error_code failed;
        std::filesystem::create_directories(*outputs_.trace, failed);
        if (failed) {
            std::fprintf(stderr, "lunovis: cannot make the trace folder %s (%s)\n", outputs_.trace->c_str(),
                         failed.message().c_str());
            traceFailed_ = true;
        }
    }
}

void HeadlessFrontend::traceFrame(const Machine& machine) {
    // A trace that cannot be written is said once, not at every frame.
    if (!outputs_.trace || traceFailed_) return;
    char name[32];
    std::snprintf(name, sizeof name, "%05d", ++frameNumber_);
    const std::string frame = name;
    traceFailed_ = !writeText(*outputs_.trace / (frame + ".txt"), machine.console.screenText()) ||
                   !writePng(*outputs_.trace / (frame + ".png"), renderFrame(machine));
}

Key HeadlessFrontend::waitKey(const Machine& machine) {
    traceFrame(machine);
    if (next_ >= keys_.size()) throw EndOfInput{};
    return keys_[next_++].key;
}

bool HeadlessFrontend::keyWaiting(const Machine&) { return next_ < keys_.size() && keys_[next_].waiting; }

bool HeadlessFrontend::finish(const Machine& machine) {
    const bool screen = !outputs_.screen || writeText(*outputs_.screen, machine.console.screenText());
    const bool png = !outputs_.png || writePng(*outputs_.png, renderFrame(machine));
    return screen && png && !traceFailed_;
}

}  // namespace lunovis::platform
