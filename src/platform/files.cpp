#include "platform/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lunovis::platform {

namespace {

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

// A temporary is the file's name, this mark and the six characters that
// mkstemp fills in: a name no user gives a file of theirs (a TOWNS.DAT.backup
// beside the atlas is never taken for a temporary left over).
constexpr std::string_view temporaryMark = ".lunovis-";
constexpr std::string_view temporarySuffix = ".lunovis-XXXXXX";

// Whether name is base followed by the suffix that mkstemp fills in.
bool isTemporaryName(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + temporarySuffix.size() || !name.starts_with(base) ||
        name.substr(base.size(), temporaryMark.size()) != temporaryMark)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size() + temporaryMark.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Gives the new file the old one's owner and group as far as the user may:
// root any, others one of their own groups.
void keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

// The temporaries being written, for the signals that end the program to
// remove before they take their course.  This is the process's own state:
// a signal handler sees nothing else.
constexpr std::array removingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct PendingTemporary {
    std::atomic<bool> used{false};
    std::array<char, PATH_MAX> name{};
};
std::array<PendingTemporary, 16> pendingTemporaries;
std::array<struct sigaction, removingSignals.size()> previousActions{};
std::array<bool, removingSignals.size()> handled{};
std::mutex pendingLock;         // over the registering and the handlers' setting
std::size_t pendingCount = 0;   // temporaries registered

void removePendingTemporaries(int signal) {
    for (PendingTemporary& pending : pendingTemporaries)
        if (pending.used.load()) ::unlink(pending.name.data());
    // The signal is held until this returns, and then takes the course it had before.
    for (std::size_t i = 0; i < removingSignals.size(); ++i)
        if (removingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
}

// Registers the temporary's name for the signals; its slot, or -1 when no
// slot is free (the next replace of the file removes it then).
int registerTemporary(const std::string& name) {
    const std::lock_guard lock(pendingLock);
    if (name.size() >= PATH_MAX) return -1;
    for (std::size_t slot = 0; slot < pendingTemporaries.size(); ++slot) {
        PendingTemporary& pending = pendingTemporaries[slot];
        if (pending.used.load()) continue;
        std::memcpy(pending.name.data(), name.c_str(), name.size() + 1);
        pending.used.store(true);
        if (pendingCount++ == 0) {
            struct sigaction action {};
            action.sa_handler = removePendingTemporaries;
            sigemptyset(&action.sa_mask);
            for (std::size_t i = 0; i < removingSignals.size(); ++i) {
                // A signal ignored from the start (nohup) stays ignored.
                handled[i] = ::sigaction(removingSignals[i], nullptr, &previousActions[i]) == 0 &&
                             previousActions[i].sa_handler != SIG_IGN &&
                             ::sigaction(removingSignals[i], &action, nullptr) == 0;
            }
        }
        return static_cast<int>(slot);
    }
    return -1;
}

void unregisterTemporary(int slot) {
    const std::lock_guard lock(pendingLock);
    pendingTemporaries[static_cast<std::size_t>(slot)].used.store(false);
    if (--pendingCount == 0)
        for (std::size_t i = 0; i < removingSignals.size(); ++i)
            if (handled[i]) ::sigaction(removingSignals[i], &previousActions[i], nullptr);
}

bool syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

}  // namespace

std::string errorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    return text;
}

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

FileWriter::FileWriter(const std::filesystem::path& path, WriteTarget target) {
    open(path, target);
    // A terminal is written unbuffered, so that it shows each line as it comes.
    if (result_ && !unbuffered_) {
        buffer_.resize(std::size_t{1} << 16);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
}

FileWriter::~FileWriter() { abandon(); }

void FileWriter::open(const std::filesystem::path& path, WriteTarget target) {
    if (target == WriteTarget::Output && isStandardOutput(path)) {
        fd_ = STDOUT_FILENO;
        unbuffered_ = ::isatty(fd_) == 1;
        return;
    }
    const std::filesystem::path file = linkTarget(path);
    exists_ = ::stat(file.c_str(), &old_) == 0;
    if (exists_ && S_ISDIR(old_.st_mode)) return fail(WriteError::NotAFile, "it is a directory");
    if (exists_ && !S_ISREG(old_.st_mode)) {
        if (target == WriteTarget::DataFile) return fail(WriteError::NotAFile, "it is not a regular file");
        if (!S_ISCHR(old_.st_mode) && !S_ISFIFO(old_.st_mode))
            return fail(WriteError::NotAFile, "it is not a file, a character device or a pipe");
        // A device or a pipe takes the bytes as they come; a FIFO waits for its reader.
        fd_ = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return fail(errno == EACCES || errno == EROFS ? WriteError::ReadOnly : WriteError::Failed, errno);
        ownsDescriptor_ = true;
        unbuffered_ = ::isatty(fd_) == 1;
        return;
    }
    // What cannot be read cannot be known to be worth losing.
    if (exists_ && target == WriteTarget::DataFile &&
        Descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)).get() < 0)
        return fail(WriteError::Unreadable, errno);
    // A file no one may write is kept, by the superuser too.
    if (exists_ && (old_.st_mode & 0222) == 0) return fail(WriteError::ReadOnly, "it is read-only");
    if (exists_ && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(WriteError::ReadOnly, errno);
    if (target == WriteTarget::DataFile) removeStaleTemporaries(file);
    temporary_ = file.string() + std::string(temporarySuffix);
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return fail(errno == EACCES || errno == EPERM || errno == EROFS ? WriteError::FolderReadOnly : WriteError::Failed,
                    errno);
    }
    ownsDescriptor_ = true;
    target_ = file;
    std::error_code noFolder;
    pendingSlot_ = registerTemporary(std::filesystem::absolute(temporary_, noFolder).string());
    // The lock marks the temporary as being written until it is renamed (see
    // removeStaleTemporaries).
    ::flock(fd_, LOCK_EX);
}

void FileWriter::fail(WriteError error, std::string problem) {
    if (result_) result_ = {error, std::move(problem)};
}

void FileWriter::fail(WriteError error, int errorNumber) { fail(error, errorText(errorNumber)); }

bool FileWriter::writeOut(const char* bytes, std::size_t count) {
    while (result_ && count > 0) {
        const ssize_t wrote = ::write(fd_, bytes, count);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            fail(WriteError::Failed, wrote < 0 ? errno : EIO);
            break;
        }
        bytes += wrote;
        count -= static_cast<std::size_t>(wrote);
    }
    return static_cast<bool>(result_);
}

bool FileWriter::drain() {
    const bool written = writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(pbase(), epptr());
    return written;
}

FileWriter::int_type FileWriter::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    if (pptr() == epptr()) return writeOut(&byte, 1) ? c : traits_type::eof();
    *pptr() = byte;
    pbump(1);
    return c;
}

std::streamsize FileWriter::xsputn(const char* bytes, std::streamsize count) {
    if (count <= 0) return 0;  // an empty write may come with no bytes at all (the data() of nothing)
    if (count < epptr() - pptr()) {
        std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    return drain() && writeOut(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

int FileWriter::sync() { return drain() ? 0 : -1; }

WriteResult FileWriter::finish() {
    drain();
    setp(nullptr, nullptr);
    bool renamed = false;
    if (result_ && !temporary_.empty()) {
        // mkstemp makes the file private: an old file's permissions and owner
        // are kept, a new one is an ordinary file.
        mode_t mode = old_.st_mode & 07777;
        if (!exists_) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (exists_) keepOwner(fd_, old_);
        if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0)
            fail(WriteError::Failed, errno);
        else
            renamed = true;
    }
    if (renamed) temporary_.clear();
    // The descriptor is closed after the rename: the temporary's lock holds until its name is gone.
    if (ownsDescriptor_) {
        ownsDescriptor_ = false;
        if (::close(fd_) != 0) fail(WriteError::Failed, errno);
    }
    if (renamed) syncFolder(target_);
    abandon();
    return result_;
}

void FileWriter::abandon() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    if (pendingSlot_ >= 0) unregisterTemporary(pendingSlot_);
    pendingSlot_ = -1;
    if (ownsDescriptor_) ::close(fd_);
    ownsDescriptor_ = false;
}

WriteResult replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, WriteTarget target) {
    FileWriter writer(path, target);
    writer.sputn(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return writer.finish();
}

bool writeOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const WriteResult written = replaceFile(path, bytes, WriteTarget::Output);
    if (!written) std::fprintf(stderr, "lunovis: %s\n", writeFailureText("'" + path.string() + "'", written).c_str());
    return static_cast<bool>(written);
}

bool isStandardOutput(const std::filesystem::path& path) {
    struct stat named {}, standard {};
    return path == "-" || (::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
                           named.st_dev == standard.st_dev && named.st_ino == standard.st_ino);
}

std::optional<std::size_t> terminalColumns(int descriptor) {
    if (::isatty(descriptor) != 1) return std::nullopt;
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    std::size_t value = 0;
    const std::string_view text = columns ? columns : "";
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

std::string writeFailureText(std::string_view quotedPath, const WriteResult& result) {
    return "cannot write " + std::string(quotedPath) + " (" + result.problem + ")";
}

std::string writeErrorText(WriteError error, std::string_view name) {
    const std::string file(name);
    switch (error) {
        case WriteError::FolderReadOnly: return "Folder is read-only, " + file + " not saved";
        case WriteError::ReadOnly: return file + " is read-only, not replaced";
        case WriteError::Unreadable: return file + " cannot be read, not replaced";
        case WriteError::NotAFile: return file + " is not a file, not replaced";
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
