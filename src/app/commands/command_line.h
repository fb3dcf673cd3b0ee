// The options and words of a command line, as the parser has read them,
// with typed readers whose mistakes name the option; the commands and the
// help text of a command.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lunovis::commands {

// A mistake on the command line: a one-line message that names the option.
// The command then ends with exit status 2.
struct UsageError {
    UsageError(std::string text, std::string name = {}) : message(std::move(text)), option(std::move(name)) {}
    std::string message;
    std::string option;  // the option (or word: "YEAR") the message begins with, when it begins with one
};

// A failure while running (a file that cannot be read or written): exit
// status 1.  An empty message: the failure has been reported already.
struct RunError {
    std::string message;
};

// An option a command (or the program itself) takes.  A command declares
// its options as tables of these, grouped in OptionGroups shared between
// commands; the parser, the help, the man page and the completion follow
// the tables.
struct OptionEntry {
    std::string_view name;       // "--lat"
    std::string_view valueName;  // "DEGREES"; empty for a switch
    std::string_view help;
};
using OptionGroup = std::span<const OptionEntry>;

// The width of the help when it is not shown on a terminal, in columns.
inline constexpr std::size_t helpWidth = 80;

// Taken by the program and by every command, also as -h.
inline constexpr OptionEntry helpOption{"--help", "", "this help (also -h)"};

class Arguments {
public:
    Arguments() = default;
    // The last value given of each option ("" for a switch) and the words
    // that are not options, in order.
    Arguments(std::map<std::string, std::string> values, std::vector<std::string> positional)
        : values_(std::move(values)), positional_(std::move(positional)) {}

    bool has(std::string_view option) const { return values_.contains(std::string(option)); }
    std::optional<std::string> text(std::string_view option) const;
    // A number within [min, max].
    std::optional<double> number(std::string_view option, double min, double max) const;
    std::optional<int> integer(std::string_view option, int min, int max) const;
    // One of the words; the index of the one given.
    std::optional<int> choice(std::string_view option, std::initializer_list<std::string_view> words) const;
    // true when the first switch is given, false for the second, nothing
    // for neither; both at once are a mistake.
    std::optional<bool> either(std::string_view on, std::string_view off) const;

    const std::vector<std::string>& positional() const { return positional_; }
    // Forgets an option given (one the command has read in its own way).
    void erase(std::string_view option) { values_.erase(std::string(option)); }

private:
    std::map<std::string, std::string> values_;  // the last value of each option given; "" for a switch
    std::vector<std::string> positional_;
};

// A whole number within [min, max] from a word, for an error message the
// word's name (a positional word: "YEAR").
int wholeNumber(std::string_view word, std::string_view name, int min, int max);

// The help of a command: its synopsis, what it does, and its options, in
// lines of at most `width` columns where they can be broken.
std::string commandHelp(std::string_view synopsis, std::string_view description,
                        std::span<const OptionGroup> groups, std::size_t width = helpWidth);

// The lines of a help's list (of options, of commands): each name, and its
// text beside the widest name and filled to the width.
std::string helpList(std::span<const std::pair<std::string, std::string_view>> entries, std::size_t width);

// Where a command's preferences come from: DEFAULTS.LV of the working
// directory over the factory values, or the factory values alone (the web
// server's own, whatever file its working directory holds).
enum class PreferencesSource : std::uint8_t { file, factory };

// Where a command runs: the data directory of the catalogues, the streams
// of its results and of its warnings, and its preferences.
struct CommandContext {
    std::filesystem::path dataDirectory;
    std::ostream& out;
    std::ostream& err;
    PreferencesSource preferences = PreferencesSource::file;
};

// One command: its name (the first word of the command line), what its help
// shows, the options it takes and what it does.  run prints to out and
// returns the exit status; it throws UsageError or RunError.
struct Command {
    std::string_view name;
    std::string_view synopsis;     // "eclipses YEAR [YEAR2] [options]"
    std::string_view summary;      // one line for the list of commands
    std::string_view description;  // the paragraph of its help
    std::vector<OptionGroup> groups;
    int (*run)(const Arguments& args, const CommandContext& context);
    std::size_t words = 0;  // how many words that are not options it takes at most
};

}  // namespace lunovis::commands
