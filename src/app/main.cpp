// lunovis: the moon-ephemeris and crescent-visibility calculator.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/commands/commands.h"
#include "app/options.h"
#include "platform/files.h"
#include "platform/module.h"
#include "program/state.h"
#include "app/select_frontend.h"
#include "app/mainmenu.h"

namespace {

// The catalogues installed with the program: a data folder beside the
// executable (as the build leaves it), else share/lunovis beside the
// installation's bin folder (an installation moved or made with --prefix),
// else the configured installation's data folder.
std::filesystem::path installedDataDirectory() {
    const auto program = lunovis::platform::programDirectory();
    if (program.empty()) return LUNOVIS_INSTALL_DATA_DIR;
    std::error_code failed;
    for (const auto& folder : {program / "data", program.parent_path() / "share" / "lunovis"})
        if (std::filesystem::is_directory(folder, failed)) return folder;
    return LUNOVIS_INSTALL_DATA_DIR;
}

// The printer port: the --printer option, else LUNOVIS_PRINTER, else nothing.
std::string printerTarget(const lunovis::Options& options) {
    if (options.printer) return *options.printer;
    const char* configured = std::getenv("LUNOVIS_PRINTER");
    return configured ? configured : "";
}

// The interactive program on the frontend the options choose.
int runInteractive(const lunovis::Options& options) {
    using namespace lunovis;
    std::string error;
    std::unique_ptr<platform::Frontend> frontend;
    try {
        frontend = makeFrontend(options, error);
    } catch (const std::runtime_error& failure) {
        error = failure.what();
    }
    if (!frontend) {
        std::fprintf(stderr, "lunovis: %s\n", error.c_str());
        return 2;
    }
    platform::Machine machine(*frontend, options.clock ? platform::Clock(*options.clock) : platform::Clock(),
                              options.adapter);
    machine.printer = platform::Printer(printerTarget(options));
    State state(machine);
    state.firstArgument = options.firstArgument;
    state.dataDirectory = options.dataDirectory ? *options.dataDirectory : installedDataDirectory();
    int status = 0;
    try {
        status = runProgram(state);
    } catch (const platform::EndOfInput&) {
        status = 0;  // the key script has run out
    }
    // Output files that could not be written make the run a failed one.
    if (!frontend->finish(machine) && status == 0) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lunovis;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Standard output goes through the one writer, so that a write that
    // fails (a full disk, /dev/full) fails the run: one line, status 1.
    platform::FileWriter standardOutput("-", platform::WriteTarget::Output);
    std::streambuf* const previous = std::cout.rdbuf(&standardOutput);
    // The help fits the terminal it is shown on.
    const std::size_t helpColumns = platform::terminalColumns(STDOUT_FILENO).value_or(commands::helpWidth);
    int status = commands::runCommand(args, installedDataDirectory(), std::cout, std::cerr, runInteractive,
                                      commands::PreferencesSource::file, helpColumns);
    std::cout.rdbuf(previous);
    platform::WriteResult written = standardOutput.finish();
    // A file system may report a failed write only as the file closes.
    if (written && ::close(STDOUT_FILENO) != 0 && errno != EBADF)
        written = {platform::WriteError::Failed, platform::errorText(errno)};
    if (!written) {
        std::fprintf(stderr, "lunovis: %s\n", platform::writeFailureText("standard output", written).c_str());
        if (status == 0) status = 1;
    }
    return status;
}
