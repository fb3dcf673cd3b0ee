#include "app/select_frontend.h"

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

#include "platform/frontends/headless.h"
#include "platform/frontends/terminal.h"
#ifdef LUNOVIS_HAVE_WINDOW
#include "platform/frontends/window.h"
#endif

namespace lunovis {

#ifdef LUNOVIS_HAVE_WINDOW
namespace {

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace
#endif

std::unique_ptr<platform::Frontend> makeFrontend(const Options& options, std::string& error) {
    FrontendKind kind = options.frontend;
#ifdef LUNOVIS_HAVE_WINDOW
    if (kind == FrontendKind::Window) return platform::makeWindowFrontend();
    if (kind == FrontendKind::Automatic && displayPresent()) {
        try {
            return platform::makeWindowFrontend();
        } catch (const std::runtime_error&) {
            // A display that cannot be used: as if there were none.
        }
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
        return platform::makeTerminalFrontend();
    }
    const std::string script = options.keys ? *options.keys
                                            : std::string(std::istreambuf_iterator<char>(std::cin),
                                                          std::istreambuf_iterator<char>());
    auto keys = platform::parseKeyScript(script, error);
    if (!keys) return nullptr;
    return std::make_unique<platform::HeadlessFrontend>(
        std::move(*keys), platform::HeadlessOutputs{options.screen, options.trace, options.png});
}

}  // namespace lunovis
