// Stand-ins in the working directory for /dev/null, /dev/full and
// /dev/stdout, for the tests of writing to a device: a writer that wrongly
// replaces what a path names then replaces these, never the machine's.
// Where the tests run as root they are device nodes of their own; a user's
// are links to the machine's devices, which a user cannot replace.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lunovis::test {

inline void makeStandInDevices() {
    const auto device = [](const char* name, unsigned minor, const char* machine) {
        if (::geteuid() != 0 || ::mknod(name, S_IFCHR | 0666, makedev(1, minor)) != 0) (void)::symlink(machine, name);
    };
    device("null", 3, "/dev/null");
    device("full", 7, "/dev/full");
    (void)::symlink("/proc/self/fd/1", "stdout");
}

}  // namespace lunovis::test
