#include "app/select_frontend.h"

#include <cstdlib>
#include <cstdio>
#include <string>
#include <stdexcept>
#include <unistd.h>

#include "platform/frontends/headless.h"
#include "platform/frontends/terminal.h"
#include "platform/module.h"
#ifdef LUNOVIS_HAVE_WINDOW
#include "platform/frontends/window.h"
#endif

namespace lunovis {

namespace {

// The most of a key script that standard input may give: far more keys
// than any run reads, and a bound on an endless input.
constexpr std::size_t keyScriptLimit = std::size_t{16} << 20;

// Standard input to its end into text; false when it holds more than keyScriptLimit.
bool readStandardInput(std::string& text) {
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (text.size() + got > keyScriptLimit) return false;
        text.append(buffer, got);
    }
    return true;
}

// The frontend that the entry of the module makes (lunovisOpenTerminal,
// lunovisOpenWindow), the module loaded only now; nothing, with error set,
// when the module cannot be loaded.
std::unique_ptr<platform::Frontend> moduleFrontend(const char* module, const char* entry, std::string& error) {
    using Open = platform::Frontend* (*)();
    const auto open = reinterpret_cast<Open>(platform::moduleEntry(module, entry, error));
    return std::unique_ptr<platform::Frontend>(open ? open() : nullptr);
}

#ifdef LUNOVIS_HAVE_WINDOW
std::unique_ptr<platform::Frontend> openWindow(std::string& error) {
    return moduleFrontend("window", "lunovisOpenWindow", error);
}

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}
#endif

}  // namespace

std::unique_ptr<platform::Frontend> makeFrontend(const Options& options, std::string& error) {
    FrontendKind kind = options.frontend;
#ifdef LUNOVIS_HAVE_WINDOW
    if (kind == FrontendKind::Window) return openWindow(error);
    if (kind == FrontendKind::Automatic && displayPresent()) {
        // A display that cannot be used, or no window module: as if there were none.
        try {
            if (auto window = openWindow(error)) return window;
        } catch (const std::runtime_error&) {
        }
        error.clear();
    }
#else
    if (kind == FrontendKind::Window) {
        error = "this build of lunovis has no window frontend (SDL2 was missing)";
        return nullptr;
    }
#endif
    if (kind == FrontendKind::Automatic)
        kind = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? FrontendKind::Terminal : FrontendKind::Headless;
    if (kind == FrontendKind::Terminal) {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            error = "the terminal frontend needs a terminal on standard input and output";
            return nullptr;
        }
        return moduleFrontend("terminal", "lunovisOpenTerminal", error);
    }
    std::string script;
    if (options.keys) {
        script = *options.keys;
    } else if (!readStandardInput(script)) {
        error = "the key script on standard input is longer than " + std::to_string(keyScriptLimit >> 20) + " MiB";
        return nullptr;
    }
    auto keys = platform::parseKeyScript(script, error);
    if (!keys) return nullptr;
    return std::make_unique<platform::HeadlessFrontend>(
        std::move(*keys), platform::HeadlessOutputs{options.screen, options.trace, options.png});
}

}  // namespace lunovis
