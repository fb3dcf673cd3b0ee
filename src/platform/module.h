// The parts of the program that need a library of their own (the window
// frontend SDL2, the terminal frontend ncursesw, the web server cpp-httplib
// and OpenSSL) are shared modules, loaded only when they are used, so that
// every other run starts without them.  A module, lunovis-NAME.so, lies
// beside the program in the build, or in the installation's lib/lunovis
// folder; it takes the program's own functions from the program.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lunovis::platform {

// The folder of the running program; empty when it cannot be told.
std::filesystem::path programDirectory();

// The function named entry in the module lunovis-NAME.so, loaded on the first
// call and kept for the rest of the run; nullptr, with error set to one
// line, when the module or its entry cannot be loaded.
void* moduleEntry(const std::string& name, const char* entry, std::string& error);

// Thrown by code that needs a module that cannot be loaded: what moduleEntry
// said.  A command reports it in one line, status 1.
struct ModuleMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace lunovis::platform
