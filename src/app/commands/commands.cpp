#include "app/commands/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>

#include "app/commands/atlas_command.h"
#include "app/commands/calendar_command.h"
#include "app/commands/eclipse_command.h"
#include "app/commands/picture_command.h"
#include "app/commands/scan_command.h"
#include "app/commands/score_command.h"
#include "app/commands/serve_command.h"
#include "app/commands/session.h"
#include "app/commands/summary_command.h"
#include "base/edit_distance.h"
#include "platform/frontend.h"
#include "platform/module.h"
#include "ui/format.h"

namespace lunovis::commands {

namespace {

const std::array commandList{
    &summaryCommand,   &hijriCommand, &calendarCommand, &eclipsesCommand, &scanCommand,  &mapCommand, &scoreCommand,
    &starChartCommand, &skyCommand, &closeUpCommand,  &atlasCommand, &serveCommand,
};

const Command* find(std::string_view name) {
    for (const Command* command : commandList)
        if (command->name == name) return command;
    return nullptr;
}

// " (did you mean 'summary'?)" for the candidate nearest a mistyped word,
// when one is near enough: two edits, or the word is how it begins.
template <typename Names>
std::string suggestion(std::string_view word, const Names& names) {
    std::string_view best;
    std::size_t bestDistance = 3;
    for (const std::string_view name : names) {
        const std::size_t distance = name.starts_with(word) && word.size() > 1 ? 1 : editDistance<char>(word, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best.empty() ? "" : " (did you mean '" + std::string(best) + "'?)";
}

// Every option of the groups and --help on the parser; what it does not
// know it leaves for argumentsOf.
void declare(CLI::App& app, std::span<const OptionGroup> groups) {
    app.set_help_flag();
    app.allow_extras();
    app.add_flag("-h,--help");
    for (const OptionGroup group : groups)
        for (const OptionEntry& entry : group) {
            const std::string name(entry.name);
            if (entry.valueName.empty())
                app.add_flag(name);
            else
                app.add_option(name)
                    ->type_name(std::string(entry.valueName))
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
}

// The options and words the parser found for the groups; at most maxWords
// words that are not options.
Arguments argumentsOf(const CLI::App& app, std::span<const OptionGroup> groups, std::size_t maxWords) {
    std::map<std::string, std::string> values;
    std::vector<std::string_view> names{helpOption.name};
    for (const OptionGroup group : groups)
        for (const OptionEntry& entry : group) names.push_back(entry.name);
    for (const std::string_view name : names) {
        const CLI::Option* option = app.get_option(std::string(name));
        if (option->count() == 0) continue;
        const std::string& value = option->results().back();
        if (option->get_expected_min() == 0 && value != "true") throw UsageError{std::string(name) + " takes no value"};
        values[std::string(name)] = option->get_expected_min() == 0 ? "" : value;
    }
    std::vector<std::string> words;
    for (const std::string& word : app.remaining()) {
        const bool number = word.size() > 1 && word[0] == '-' && (std::isdigit(static_cast<unsigned char>(word[1])) != 0);
        if (word.size() > 1 && word[0] == '-' && !number) {
            const std::string name = word.substr(0, word.find('='));
            throw UsageError{"unknown option " + quotedValue(name) + suggestion(name, names)};
        }
        if (words.size() == maxWords) throw UsageError{"unexpected argument " + quotedValue(word)};
        words.push_back(word);
    }
    return {std::move(values), std::move(words)};
}

// The first argument is one letter; a longer word is a mistyped command.
void refuseUnknownCommand(const std::string& word) {
    if (word.size() <= 1) return;
    std::vector<std::string_view> names;
    for (const Command* command : commandList) names.push_back(command->name);
    throw UsageError{quotedValue(word) + " is not a command" + suggestion(word, names) + "; lunovis --help lists the commands"};
}

std::string versionText() { return "lunovis " LUNOVIS_VERSION "\n"; }

}  // namespace

bool isCommand(std::string_view word) { return find(word) != nullptr; }

std::span<const Command* const> allCommands() { return commandList; }

CommandLine parseCommandLine(std::span<const std::string> words) {
    // A mistyped command is named before anything that follows it.
    if (!words.empty() && !words.front().starts_with('-') && !isCommand(words.front()))
        refuseUnknownCommand(words.front());
    CLI::App program;
    const std::array programGroups{programOptions};
    declare(program, programGroups);
    for (const Command* command : commandList) declare(*program.add_subcommand(std::string(command->name)), command->groups);
    program.require_subcommand(0, 1);
    // The parser takes its words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        program.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw UsageError{e.what()};
    }
    const auto chosen = program.get_subcommands();
    if (!chosen.empty()) {
        const Command* command = find(chosen.front()->get_name());
        if (words.front() != command->name)
            throw UsageError{"the command '" + std::string(command->name) + "' is the first word, without the "
                             "program's options"};
        return {command, argumentsOf(*chosen.front(), command->groups, command->words)};
    }
    Arguments arguments = argumentsOf(program, programGroups, 1);
    if (!arguments.positional().empty()) refuseUnknownCommand(arguments.positional().front());
    return {nullptr, std::move(arguments)};
}

int runCommand(std::span<const std::string> words, const std::filesystem::path& installedDataDirectory,
               std::ostream& out, std::ostream& err, const Program& program, PreferencesSource preferences,
               std::size_t helpColumns) {
    const Command* named = words.empty() ? nullptr : find(words.front());
    const std::string prefix = "lunovis" + (named ? " " + std::string(named->name) : std::string()) + ": ";
    try {
        const CommandLine line = parseCommandLine(words);
        const Arguments& args = line.arguments;
        const Command* command = line.command;
        if (args.has("--help")) {
            out << (command ? commandHelp(command->synopsis, command->description, command->groups, helpColumns)
                            : programHelp(helpColumns));
            return 0;
        }
        if (!command) {
            if (args.has("--version")) {
                out << versionText();
                return 0;
            }
            const Options options = readOptions(args);
            if (!program) throw UsageError{"a command is wanted; lunovis --help lists them"};
            return program(options);
        }
        const auto dataDirectory = args.text("--data-dir");
        const CommandContext context{dataDirectory ? std::filesystem::path(*dataDirectory) : installedDataDirectory,
                                     out, err, preferences};
        if (args.has("--list") && std::ranges::count(command->groups, placeOptions.data(), &OptionGroup::data) > 0)
            return listPlaces(args, context);
        return command->run(args, context);
    } catch (const UsageError& e) {
        err << prefix << e.message << "\n";
        return 2;
    } catch (const platform::EndOfInput&) {
        // A screen routine waited for a key that a command never gets.
        err << prefix << "stopped: a key was asked for\n";
        return 1;
    } catch (const RunError& e) {
        if (!e.message.empty()) err << prefix << e.message << "\n";
        return 1;
    } catch (const platform::ModuleMissing& e) {
        err << prefix << e.what() << "\n";
        return 1;
    }
}

std::string programHelp(std::size_t width) {
    const std::array groups{programOptions};
    std::vector<std::pair<std::string, std::string_view>> commands;
    for (const Command* command : commandList) commands.emplace_back(command->name, command->summary);
    return commandHelp(programSynopsis, programDescription, groups, width) +
           "\ncommands (lunovis COMMAND --help for each):\n" + helpList(commands, width);
}

}  // namespace lunovis::commands
