#include "app/commands/commands.h"

#include <algorithm>
#include <array>

#include "app/commands/atlas_command.h"
#include "app/commands/command_line.h"
#include "app/commands/eclipse_command.h"
#include "app/commands/picture_command.h"
#include "app/commands/scan_command.h"
#include "app/commands/session.h"
#include "app/commands/summary_command.h"
#include "platform/frontend.h"

namespace lunovis::commands {

namespace {

const std::array allCommands{
    &summaryCommand, &hijriCommand,     &eclipsesCommand, &scanCommand,  &mapCommand,
    &starChartCommand, &skyCommand, &closeUpCommand,  &atlasCommand,
};

const Command* find(std::string_view name) {
    for (const Command* command : allCommands)
        if (command->name == name) return command;
    return nullptr;
}

}  // namespace

bool isCommand(std::string_view word) { return find(word) != nullptr; }

int runCommand(std::span<const std::string> words, const std::filesystem::path& installedDataDirectory,
               std::ostream& out, std::ostream& err) {
    const Command* command = find(words.empty() ? std::string_view{} : std::string_view(words.front()));
    if (!command) return 2;
    const std::string prefix = "lunovis " + std::string(command->name) + ": ";
    try {
        const Arguments args(words.subspan(1), command->groups);
        if (args.has("--help")) {
            out << commandHelp(command->synopsis, command->description, command->groups);
            return 0;
        }
        const auto dataDirectory = args.text("--data-dir");
        const CommandContext context{dataDirectory ? std::filesystem::path(*dataDirectory) : installedDataDirectory, out, err};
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
    }
}

std::string commandsUsage() {
    std::string text = "\ncommands (lunovis COMMAND --help for each):\n";
    for (const Command* command : allCommands) {
        const std::string name(command->name);
        text += "  " + name + std::string(11 - name.size(), ' ') + std::string(command->summary) + "\n";
    }
    return text;
}

}  // namespace lunovis::commands
