#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lunovis::platform {

namespace {

constexpr std::chrono::milliseconds retryEvery{20};

// The lock file of a file: beside the end of its link chain.
std::filesystem::path lockPath(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) target = file;
    target += ".lock";
    return target;
}

// The lock file opened, for writing when this user may (flock needs only
// an open file), never through a symbolic link; -1 when it cannot be.
int openLockFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EACCES) return fd;
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
}

// Whether the open file is still the one of that name: a holder that let
// go has removed it, and the next writer makes a new one.
bool stillNamed(int fd, const std::filesystem::path& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
           opened.st_dev == named.st_dev;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait) : path_(lockPath(file)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = openLockFile(path_);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (stillNamed(fd, path_)) {
                fd_ = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        // A file system without locks has no other holder to wait for.
        if (!held) return;
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            return;
        }
        std::this_thread::sleep_for(retryEvery);
    }
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace lunovis::platform
