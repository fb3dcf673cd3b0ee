// One command of the program run as a script runs it, with its exit status
// and what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"

namespace lunovis::test {

struct Outcome {
    int status;
    std::string out, err;
};

inline Outcome command(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    const int status = commands::runCommand(words, LUNOVIS_DATA_DIR, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace lunovis::test
