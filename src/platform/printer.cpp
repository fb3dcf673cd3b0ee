#include "platform/printer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lunovis::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds left until the deadline, at least 0.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// While this lives, a reader that goes away makes a write fail instead of
// ending the program.
class PipeSignalIgnored {
public:
    PipeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~PipeSignalIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
};

// Writes every byte to the non-blocking descriptor before the deadline;
// false when a write fails or the reader does not take them in time.
bool writeAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        pollfd waiting{fd, POLLOUT, 0};
        const int left = millisecondsLeft(deadline);
        if (left == 0 || ::poll(&waiting, 1, left) <= 0 || (waiting.revents & (POLLERR | POLLHUP))) return false;
    }
    return true;
}

// Runs the command with the bytes on its input and its output discarded
// (what it prints itself, a spooler's job number say, would land on the
// program's screen).  The command is the user's own configuration of the
// port.
PrintOutcome runCommand(const std::string& command, std::string_view bytes, Clock::time_point deadline) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return PrintOutcome::Failed;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[0], STDIN_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
        return PrintOutcome::Failed;
    }
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    bool taken = false;
    {
        const PipeSignalIgnored ignored;
        taken = writeAll(ends[1], bytes, deadline);
    }
    ::close(ends[1]);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return taken && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PrintOutcome::Taken
                                                                                          : PrintOutcome::Failed;
        if (ended < 0 && errno != EINTR) return PrintOutcome::Failed;
        if (millisecondsLeft(deadline) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still running: it may be printing yet.  It is left to end on its own,
    // and reaped then.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return taken ? PrintOutcome::Busy : PrintOutcome::Failed;
}

// Appends the bytes to the device or file.
PrintOutcome appendTo(const std::string& path, std::string_view bytes, Clock::time_point deadline) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return PrintOutcome::Failed;
    bool taken = false;
    {
        const PipeSignalIgnored ignored;
        taken = writeAll(fd, bytes, deadline);
    }
    taken = ::close(fd) == 0 && taken;
    return taken ? PrintOutcome::Taken : PrintOutcome::Failed;
}

}  // namespace

std::uint8_t Printer::status() const {
    if (target_.empty() || target_ == "|") return printerStatus::TimeOut | printerStatus::IoError;
    if (isCommand()) return printerStatus::Ready;
    // Without blocking, so that a pipe nobody reads reports an error.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return printerStatus::IoError;
    ::close(fd);
    return printerStatus::Ready;
}

PrintOutcome Printer::Job::finish() {
    if (outcome_) return *outcome_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(handOverMilliseconds);
    if (!ready_)
        outcome_ = PrintOutcome::Failed;
    else if (target_.front() == '|')
        outcome_ = runCommand(target_.substr(1), bytes_, deadline);
    else
        outcome_ = appendTo(target_, bytes_, deadline);
    bytes_.clear();
    return *outcome_;
}

}  // namespace lunovis::platform
