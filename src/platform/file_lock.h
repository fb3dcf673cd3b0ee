// The lock that a writer of one of the program's own files holds while it
// reads the file, changes it and replaces it, so that two programs changing
// the file at once never lose one's change; and whether a file is read-only.
#pragma once

#include <chrono>
#include <filesystem>

namespace lunovis::platform {

// How long a writer waits for another to finish with the file.
inline constexpr std::chrono::milliseconds lockWait{3000};

// The lock of a file, held from construction to destruction: an flock on
// NAME.lock beside the file (beside its target when it is a symbolic link),
// a file of its own because the file itself is renamed over by a replace.
// The holder removes the lock file as it lets go; a holder killed part way
// leaves one that the next writer takes.  A folder where no lock file can be
// made (a read-only folder) takes no replaced file either, so the writer
// then goes on without one and the replace reports the folder.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait = lockWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Another program held the lock for longer than the wait.
    bool busy() const { return busy_; }

private:
    std::filesystem::path path_;  // of the lock file
    int fd_ = -1;                 // the locked lock file; -1 when none is held
    bool busy_ = false;
};

}  // namespace lunovis::platform
