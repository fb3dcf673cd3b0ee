// The key script of the headless frontend: parsed, and the keys read
// through the machine as the program reads them, each {NOW} key waiting at
// the poll before it.
#include "program.h"
#include "platform/keyboard.h"

LUNOVIS_FUZZ_TARGET(keyscript) {
    using namespace lunovis;
    std::string error;
    const auto keys = platform::parseKeyScript(fuzz::asText(input), error);
    if (!keys) {
        fuzz::check(!error.empty(), "a refused script says why");
        return;
    }
    fuzz::check(keys->size() <= input.size(), "at most a key a character");

    fuzz::Program program(*keys);
    for (const platform::ScriptedKey& expected : *keys) {
        fuzz::check(program.machine.keyPressed() == expected.waiting, "a key marked {NOW} is waiting at the poll");
        const int code = program.machine.readKey();
        if (expected.key.extended)
            fuzz::check(code == 0 && program.machine.readKey() == expected.key.code, "an extended key");
        else
            fuzz::check(code == expected.key.code, "a character key");
    }
    fuzz::check(!program.machine.keyPressed(), "no key after the last");
    try {
        program.machine.readKey();
        fuzz::fail("a key after the last");
    } catch (const platform::EndOfInput&) {
    }
}
