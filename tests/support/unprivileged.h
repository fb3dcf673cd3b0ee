// A check that needs file permissions to count, run where they do: in a
// child process that, when the tests run as root, takes the user and group
// nobody (65534) after handing it the working directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lunovis::test {

inline constexpr uid_t nobody = 65534;

// The check's own EXPECTs report from the child; the result says whether
// it ran without a failure.  A child that cannot give up root fails.
inline ::testing::AssertionResult runUnprivileged(const std::function<void()>& check) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        if (::geteuid() == 0 && (::chown(".", nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
                                 ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(3);
        check();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return ::testing::AssertionFailure() << "the check could not give up root";
    return ::testing::AssertionFailure() << "the unprivileged check failed (status " << status << ")";
}

}  // namespace lunovis::test
