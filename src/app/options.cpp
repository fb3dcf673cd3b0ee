#include "app/options.h"

#include "ui/format.h"

namespace lunovis {

namespace {

constexpr commands::OptionEntry programEntries[] = {
    {"--frontend", "headless|terminal|window", "where the program is shown (default: a window when a display is "
                                               "present, else the terminal, else headless)"},
    {"--keys", "SCRIPT", "the keys of the headless frontend (default: standard input)"},
    {"--clock", "YYYY-MM-DDTHH:MM:SS", "the system date and time the program reads at start-up"},
    {"--screen", "FILE", "the last text screen as 25 lines of UTF-8"},
    {"--png", "FILE", "the last frame as a PNG image"},
    {"--trace", "DIR", "every frame shown before a key was read, as .txt and .png"},
    {"--data-dir", "DIR", "where the catalogues are when the working directory lacks them"},
    {"--adapter", "vga|ega|cga|herc", "the display adapter detection finds (default vga)"},
    {"--printer", "PATH|'|COMMAND'", "the printer port: a device or file, or a command each dump is piped to"},
    {"--version", "", "the program's version"},
};

}  // namespace

const commands::OptionGroup programOptions{programEntries};
const std::string_view programSynopsis = "[s|S|h|H] [options]\n       lunovis COMMAND [options]";
const std::string_view programDescription =
    "The moon-ephemeris and crescent-visibility calculator.  Without a command it\n"
    "starts the interactive program; s or S selects the 256-colour 640 x 480 mode,\n"
    "h or H the 800 x 600 one.  A command computes without a screen and prints to\n"
    "standard output.\n"
    "\n"
    "The key script of --keys: characters are keys as typed; {ENTER} {ESC} {SPACE}\n"
    "{BS} {TAB} {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}\n"
    "{F1}..{F10} {F12} {LBRACE} are named keys; {NOW} makes the next key already\n"
    "waiting when the program polls the keyboard.  When the script runs out the\n"
    "program ends with exit status 0.";

Options readOptions(const commands::Arguments& args) {
    Options options;
    if (!args.positional().empty()) options.firstArgument = args.positional().front();
    if (const auto frontend = args.choice("--frontend", {"headless", "terminal", "window"}))
        options.frontend = std::array{FrontendKind::Headless, FrontendKind::Terminal, FrontendKind::Window}[*frontend];
    options.keys = args.text("--keys");
    if (const auto clock = args.text("--clock")) {
        options.clock = platform::parseClock(*clock);
        if (!options.clock)
            throw commands::UsageError{"--clock wants a moment as YYYY-MM-DDTHH:MM:SS, not " + quotedValue(*clock)};
    }
    options.screen = args.text("--screen");
    options.trace = args.text("--trace");
    options.png = args.text("--png");
    options.dataDirectory = args.text("--data-dir");
    if (const auto adapter = args.choice("--adapter", {"vga", "ega", "cga", "herc"}))
        options.adapter = std::array{platform::Adapter::Vga, platform::Adapter::Ega, platform::Adapter::Cga,
                                     platform::Adapter::Hercules}[*adapter];
    options.printer = args.text("--printer");
    return options;
}

}  // namespace lunovis
