// The options of the interactive program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/commands/command_line.h"
#include "platform/clock.h"
#include "platform/graphics.h"

namespace lunovis {

enum class FrontendKind { Automatic, Headless, Terminal, Window };

struct Options {
    std::string firstArgument;  // the positional argument: s/S or h/H select the 256-colour modes
    FrontendKind frontend = FrontendKind::Automatic;
    std::optional<std::string> keys;  // the key script
    std::optional<platform::DateTime> clock;
    std::optional<std::filesystem::path> screen;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> png;
    std::optional<std::filesystem::path> dataDirectory;  // where the installed catalogues are
    platform::Adapter adapter = platform::Adapter::Vga;  // the display adapter detection finds
    std::optional<std::string> printer;  // the printer port: a device or file, or "|command"
};

// The options the program takes when no command is named, --version among them.
extern const commands::OptionGroup programOptions;
extern const std::string_view programSynopsis;
extern const std::string_view programDescription;

// The options of the arguments the parser has read; throws
// commands::UsageError for a value it does not understand.
Options readOptions(const commands::Arguments& args);

}  // namespace lunovis
