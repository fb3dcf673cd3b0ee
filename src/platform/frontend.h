// What presents the machine to a person (or to a file) and supplies its keys.
#pragma once

#include "platform/keyboard.h"

namespace lunovis::platform {

class Machine;

// Thrown by a frontend when no key will ever come again (the key script has
// run out); the program then ends cleanly.
struct EndOfInput {};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Shows the machine's screen and waits for the next key press.
    virtual Key waitKey(const Machine& machine) = 0;
    // Whether a key press is waiting; may show the screen.
    virtual bool keyWaiting(const Machine& machine) = 0;
    // Waits the given time with the screen shown.
    virtual void pause(const Machine& machine, int milliseconds) = 0;
    // Starts a tone of the given frequency; noSound stops it.
    virtual void sound(int hertz) = 0;
    virtual void noSound() = 0;
    // The run is over: last output, restore the device.  False when an
    // output file asked for could not be written (said on standard error).
    virtual bool finish(const Machine& machine) = 0;
};

}  // namespace lunovis::platform
