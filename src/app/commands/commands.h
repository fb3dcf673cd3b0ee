// The command line: `lunovis COMMAND [options]` computes without a screen and
// prints to standard output; without a command the interactive program runs.
// One parser reads the program's options and every command's.  A command is
// recognised only by its exact name as the first word, so the first
// argument's own meaning (s, S, h, H) is kept; any other word there is a
// mistake.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "app/commands/command_line.h"
#include "app/options.h"

namespace lunovis::commands {

// Whether the word names a command.
bool isCommand(std::string_view word);

// The words of a command line as the parser reads them: the command the
// first word names (none for the interactive program) and its arguments, or
// the program's.  Throws UsageError for an option that is not taken, a
// switch given a value, an option lacking one, a word too many, and a first
// word that is neither a command nor a single letter.
struct CommandLine {
    const Command* command = nullptr;
    Arguments arguments;
};
CommandLine parseCommandLine(std::span<const std::string> words);

// The interactive program, given its options; its exit status.
using Program = std::function<int(const Options&)>;

// Runs what the command line names: the help, the version, a command, else
// the program (a mistake when there is none).  The exit status: 0 done, 1 a
// failure while running, 2 a mistake on the command line (one line on err,
// naming the option).  The command's preferences come from `preferences`;
// the help is laid out in `helpColumns` columns.
int runCommand(std::span<const std::string> words, const std::filesystem::path& installedDataDirectory,
               std::ostream& out, std::ostream& err, const Program& program = {},
               PreferencesSource preferences = PreferencesSource::file, std::size_t helpColumns = helpWidth);

// The help of the program: its options and the list of commands.
std::string programHelp(std::size_t width = helpWidth);

// Every command, in the order of the help.
std::span<const Command* const> allCommands();

}  // namespace lunovis::commands
