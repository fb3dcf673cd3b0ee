#include "platform/module.h"

#include <dlfcn.h>

namespace lunovis::platform {

std::filesystem::path programDirectory() {
    std::error_code failed;
    auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : program.parent_path();
}

void* moduleEntry(const std::string& name, const char* entry, std::string& error) {
    const std::string file = "lunovis-" + name + ".so";
    const auto program = programDirectory();
    if (program.empty()) {
        error = "cannot load " + file + ": the program's folder is not known";
        return nullptr;
    }
    // Beside the program (the build), else in the lib/lunovis folder beside
    // the installation's bin folder (an installation moved or made with
    // --prefix), else in the configured installation's one.
    std::error_code failed;
    std::filesystem::path path = LUNOVIS_INSTALL_MODULE_DIR / std::filesystem::path(file);
    for (const auto& folder : {program, program.parent_path() / LUNOVIS_MODULE_DIR})
        if (std::filesystem::is_regular_file(folder / file, failed)) {
            path = folder / file;
            break;
        }
    // Every symbol bound at once, so that a module not made for this program
    // fails here and not in the middle of a run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* function = module ? dlsym(module, entry) : nullptr;
    if (!function) error = "cannot load " + file + ": " + dlerror();
    return function;
}

}  // namespace lunovis::platform
