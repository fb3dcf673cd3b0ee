#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lunovis::platform {

namespace {

// Lower-case text of an errno value, as "permission denied".
std::string errorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    return text;
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes it now; false when the close reports an error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The file opened for reading when it is a regular file; otherwise -1 with
// the status and the problem filled in.  Opening does not wait (for the
// writer of a FIFO, say), and a device is never read.
int openRegular(const std::filesystem::path& path, FileContents& contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        contents.status = errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable;
        contents.problem = errorText(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        contents.status = FileStatus::Unreadable;
        contents.problem = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
        return -1;
    }
    contents.status = FileStatus::Read;
    return fd;
}

// Reads up to size bytes; how many came, or -1 on an error.
ssize_t readSome(int fd, std::uint8_t* into, std::size_t size) {
    ssize_t got = 0;
    do got = ::read(fd, into, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// The end of a symbolic link chain (the path itself when it is no link).
std::filesystem::path linkTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

constexpr std::string_view temporarySuffix = ".XXXXXX";

// Whether name is base followed by the suffix that mkstemp fills in.
bool isTemporaryName(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + temporarySuffix.size() || !name.starts_with(base) || name[base.size()] != '.')
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Gives the new file the old one's owner and group as far as the user may:
// root any, others one of their own groups.
void keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

bool syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

}  // namespace

FileContents readFile(const std::filesystem::path& path, std::size_t limit) {
    FileContents contents;
    Descriptor fd(openRegular(path, contents));
    if (fd.get() < 0) return contents;
    // One byte beyond the limit tells a file that holds more.
    std::vector<std::uint8_t>& bytes = contents.bytes;
    std::size_t done = 0;
    for (;;) {
        if (bytes.size() < std::min(done + 65536, limit + 1)) bytes.resize(std::min(done + 65536, limit + 1));
        const ssize_t got = readSome(fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            contents.status = FileStatus::Unreadable;
            contents.problem = errorText(errno);
            bytes.clear();
            return contents;
        }
        done += static_cast<std::size_t>(got);
        if (got == 0 || done > limit) break;
    }
    contents.cut = done > limit;
    bytes.resize(std::min(done, limit));
    return contents;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::size_t limit) {
    FileContents contents = readFile(path, limit);
    if (contents.status != FileStatus::Read || contents.cut) return std::nullopt;
    return std::move(contents.bytes);
}

FileStatus forEachLine(const std::filesystem::path& path, std::size_t limit, std::size_t maxLine,
                       const std::function<void(std::string_view line)>& visitor) {
    FileContents contents;
    Descriptor fd(openRegular(path, contents));
    if (fd.get() < 0) return contents.status;
    std::array<std::uint8_t, 65536> buffer{};
    std::string line;
    bool open = false;  // a line has begun and not yet ended
    const auto endLine = [&] {
        if (!line.empty() && line.back() == '\r' && line.size() <= maxLine) line.pop_back();
        visitor(std::string_view(line).substr(0, maxLine));
        line.clear();
        open = false;
    };
    std::size_t left = limit;
    while (left > 0) {
        const ssize_t got = readSome(fd.get(), buffer.data(), std::min(left, buffer.size()));
        if (got <= 0) break;
        left -= static_cast<std::size_t>(got);
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            const auto c = static_cast<char>(buffer[i]);
            if (c == '\n') {
                endLine();
                continue;
            }
            open = true;
            // One character past the cut, so that a CR there is told from a CR inside.
            if (line.size() <= maxLine) line += c;
        }
    }
    if (open) endLine();
    return FileStatus::Read;
}

WriteResult replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target = linkTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return {WriteError::NotAFile};
    if (exists) {
        // What cannot be read cannot be known to be worth losing.
        Descriptor probe(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (probe.get() < 0) return {WriteError::Unreadable};
    }
    removeStaleTemporaries(target);

    std::string temporary = target.string() + std::string(temporarySuffix);
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return {errno == EACCES || errno == EPERM || errno == EROFS ? WriteError::FolderReadOnly : WriteError::Failed};
    // The lock marks the temporary as being written until it is renamed (see
    // removeStaleTemporaries).
    ::flock(fd.get(), LOCK_EX);
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t wrote = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(wrote);
    }
    // mkstemp makes the file private: an old file's permissions and owner
    // are kept, a new one is an ordinary file.
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (exists) keepOwner(fd.get(), old);
    ok = ok && ::fchmod(fd.get(), mode) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    ok = fd.close() && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        return {WriteError::Failed};
    }
    syncFolder(target);
    return {};
}

std::string writeErrorText(WriteError error, std::string_view name) {
    const std::string file(name);
    switch (error) {
        case WriteError::FolderReadOnly: return "Folder is read-only, " + file + " not saved";
        case WriteError::Unreadable: return file + " cannot be read, not replaced";
        case WriteError::NotAFile: return file + " is not a file, not replaced";
        case WriteError::ReadOnly: return file + " is read-only, not replaced";
        case WriteError::Busy: return file + " is in use elsewhere, not saved";
        default: return {};
    }
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string base = path.filename().string();
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
        if (isTemporaryName(it->path().filename().string(), base)) stale.push_back(it->path());
    for (const std::filesystem::path& candidate : stale) {
        Descriptor fd(::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        // A replace that runs holds its lock until the name is gone.
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat opened {}, named {};
        if (::fstat(fd.get(), &opened) == 0 && ::lstat(candidate.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
            ::unlink(candidate.c_str());
    }
}

std::filesystem::path resolveDataFile(const std::filesystem::path& dataDirectory, std::string_view name) {
    const std::filesystem::path local(name);
    std::error_code ignored;
    if (std::filesystem::exists(local, ignored) || dataDirectory.empty()) return local;
    return dataDirectory / local;
}

}  // namespace lunovis::platform
