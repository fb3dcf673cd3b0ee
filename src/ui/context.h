// What the text-mode toolkit works with: the machine and its console, the
// monitor kind the colours are chosen for and the first command-line
// argument.  The program's state is one (program/state.h); a test of the
// toolkit can make its own.
#pragma once

#include <string>

#include "platform/machine.h"

namespace lunovis {

struct UiContext {
    // monitorType is read where the colours are chosen, so it may name a
    // member that is set after the context is made (the preferences).
    UiContext(platform::Machine& m, const char& monitor) : machine(m), con(m.console), monitorType(monitor) {}

    platform::Machine& machine;
    platform::Console& con;
    const char& monitorType;       // 'C' colour, otherwise black and white

    // Whether the colours are those of a colour monitor.
    bool colourMonitor() const { return monitorType == 'C'; }

    std::string firstArgument;     // the first command-line argument ("s", "h", ...): the 256-colour modes
};

}  // namespace lunovis
