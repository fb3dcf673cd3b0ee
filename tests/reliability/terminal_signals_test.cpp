// The terminal frontend on a pseudo-terminal: the program is ended by
// every signal whose default ends it (SIGINT, SIGTERM, SIGUSR1, a crash
// signal, a real-time one ...), and the terminal's
// modes are as they were before it started; the terminal made smaller than
// 80 x 25 asks to be enlarged, and once enlarged the program goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/files.h"
#include "settings/preferences.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using namespace std::chrono_literals;

// The program on the terminal side of a pseudo-terminal of 80 x 25 in its own
// scratch directory; this side reads what it writes and types its keys.
class TerminalRun {
public:
    TerminalRun() {
        // The preferences are there, so the start goes without the messages of a first run.
        test::Rig defaults;
        applyFactoryDefaults(defaults.state);
        applyAdvancedDefaults(defaults.state);
        platform::replaceFile(preferencesFileName, encodePreferences(defaults.state.prefs, 2026));
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);  // the crash signal leaves no core file behind
            // The program starts as from a shell: every signal at its default,
            // whatever this test process ignores (the web server's tests
            // ignore SIGPIPE) or blocks.
            for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            setenv("TERM", "xterm-256color", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            execl(LUNOVIS_BINARY, LUNOVIS_BINARY, "--frontend=terminal", "--clock=2026-03-20T19:00:00",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ > 0) tcgetattr(master_, &before);
    }
    ~TerminalRun() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    bool started() const { return pid_ > 0; }
    void send(int signal) const { kill(pid_, signal); }

    // Reads what the program writes until the text has come since offset
    // `from` of the output; false when it has not within the time.
    bool waitFor(const std::string& text, std::size_t from = 0, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output.find(text, from) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms || !readSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }

    void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

    void resize(unsigned short columns, unsigned short rows) {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
    }

    termios modes() const {
        termios now{};
        tcgetattr(master_, &now);
        return now;
    }

    // The exit status once the program has ended, reading on meanwhile.
    int wait() {
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the program did not end";
                return -1;
            }
            readSome(50);
        }
        while (readSome(0)) {
        }
        ended_ = true;
        return status;
    }

    std::string output;
    termios before{};

private:
    bool readSome(int milliseconds) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return false;  // EIO once the program has closed its side
        output.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// The modes a program that takes over the terminal changes and has to put back.
void expectSameModes(const termios& a, const termios& b) {
    constexpr tcflag_t local = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    constexpr tcflag_t input = ICRNL | IXON | INLCR | IGNCR;
    constexpr tcflag_t output = OPOST | ONLCR;
    EXPECT_EQ(a.c_lflag & local, b.c_lflag & local);
    EXPECT_EQ(a.c_iflag & input, b.c_iflag & input);
    EXPECT_EQ(a.c_oflag & output, b.c_oflag & output);
    EXPECT_EQ(a.c_cc[VMIN], b.c_cc[VMIN]);
    EXPECT_EQ(a.c_cc[VTIME], b.c_cc[VTIME]);
}

constexpr const char* leaveAlternateScreen = "\x1b[?1049l";

TEST(TerminalSignals, EverySignalThatEndsTheProgramGivesTheTerminalBackAsItWas) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                             SIGVTALRM, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(signal));
        test::ScratchDirectory dir;
        TerminalRun run;
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor("Suggestions")) << run.output;  // the title screen, in curses mode
        EXPECT_EQ(run.modes().c_lflag & (ICANON | ECHO), 0u);
        const std::size_t shown = run.output.size();
        run.send(signal);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        expectSameModes(run.modes(), run.before);
        EXPECT_NE(run.output.find(leaveAlternateScreen, shown), std::string::npos);
    }
}

TEST(TerminalSignals, ATerminalTooSmallAsksToBeEnlargedAndTheProgramGoesOnOnceItIs) {
    test::ScratchDirectory dir;
    TerminalRun run;
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("Suggestions")) << run.output;
    run.type(" ");  // taken after the title's pause
    ASSERT_TRUE(run.waitFor("Summary")) << run.output;  // the main menu

    std::size_t from = run.output.size();
    run.resize(60, 20);
    // (The request wraps on a terminal this narrow.)
    EXPECT_TRUE(run.waitFor("Please enlarge the terminal to at least 80 x 25 (now 60 x 20", from)) << run.output.substr(from);
    from = run.output.size();
    run.resize(79, 25);
    EXPECT_TRUE(run.waitFor("(now 79 x 25)", from)) << run.output.substr(from);

    from = run.output.size();
    run.resize(80, 25);
    EXPECT_TRUE(run.waitFor("Summary", from)) << run.output.substr(from);  // the menu again
    from = run.output.size();
    run.type("8");  // a key is still taken: the preferences screen
    EXPECT_TRUE(run.waitFor("DEFAULT", from)) << run.output.substr(from);
    from = run.output.size();
    run.type("\x1b");
    EXPECT_TRUE(run.waitFor("Summary", from)) << run.output.substr(from);
    run.type("X");
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expectSameModes(run.modes(), run.before);
}

}  // namespace
}  // namespace lunovis
