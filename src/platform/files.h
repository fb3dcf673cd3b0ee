// Reading and writing the program's own files and its catalogues.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <streambuf>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace lunovis::platform {

// The lower-case text of an errno value, as "permission denied".
std::string errorText(int error);

// How reading a file went.  Only a regular file is read: a directory, a
// device or a FIFO cannot be read, whatever its permissions.
enum class FileStatus {
    Read,        // the bytes are there
    Missing,     // there is no such file
    Unreadable,  // it is there but cannot be read; problem says why
};

struct FileContents {
    FileStatus status = FileStatus::Missing;
    std::vector<std::uint8_t> bytes;  // at most the limit asked for
    bool cut = false;                 // the file holds more than the limit; bytes has its start
    std::string problem;              // why an unreadable file cannot be read, as "permission denied"
};

// The file's bytes, at most limit of them, so that no file (a sparse giant,
// a device linked in its place) takes more memory or time than its format
// can fill.
FileContents readFile(const std::filesystem::path& path, std::size_t limit);

// The bytes of a small regular file, or nothing when it cannot be read or
// holds more than limit bytes.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::size_t limit = std::size_t{1} << 26);

// Calls the visitor with each line of a text file, from the start, without
// its line end (LF or CR LF) and cut to maxLine characters (the rest of a
// longer line is skipped), until limit bytes have been read.  The status of
// the file; nothing is visited unless it is Read.
FileStatus forEachLine(const std::filesystem::path& path, std::size_t limit, std::size_t maxLine,
                       const std::function<void(std::string_view line)>& visitor);

// What a path to be written may name besides a regular file (or nothing yet).
enum class WriteTarget {
    DataFile,  // one of the program's own files: nothing but a regular file is written
    Output,    // an output the user named: a character device or a pipe is written to as it
               // is, never replaced, and "-" (or the file that standard output is) is standard output
};

// Why a write failed.
enum class WriteError {
    None,
    Failed,          // opening, a write, a flush or the rename failed (a full disk, say)
    FolderReadOnly,  // the file's folder takes no new file, though the file itself may be writable
    ReadOnly,        // the file there may not be written (mode 0444, or not by this user)
    Unreadable,      // the file there cannot be read, so it is not replaced
    NotAFile,        // a directory is there, or a device, a FIFO or a socket where it may not be written
    Busy,            // another program held the file's lock too long (see FileLock)
};

struct WriteResult {
    WriteResult(WriteError why = WriteError::None, std::string text = {}) : error(why), problem(std::move(text)) {}
    WriteError error;
    std::string problem;  // why, in lower case, as "no space left on device"; empty when all went well
    explicit operator bool() const { return error == WriteError::None; }
};

// A file being written, as a stream buffer (an std::ostream writes into it).
// A regular file is written to a temporary file beside it (beside the target
// of a symbolic link) that finish() flushes to disk and renames over it, so
// that a failed or interrupted write never loses the previous contents, and
// the file keeps its permissions and owner.  Until then the temporary is
// removed if the program is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT (the
// signal then takes its course), and when the writer goes unfinished.  An
// output's device or pipe is written as the bytes come, and standard output
// is never closed.  After the first failure nothing more is written.
class FileWriter : public std::streambuf {
public:
    FileWriter(const std::filesystem::path& path, WriteTarget target);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The first failure so far, from the opening on.
    const WriteResult& result() const { return result_; }
    // Writes out what is held and puts the file in place; the result of the
    // whole write.  Nothing is written afterwards.
    WriteResult finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    void open(const std::filesystem::path& path, WriteTarget target);
    bool writeOut(const char* bytes, std::size_t count);  // false once anything has failed
    bool drain();                                          // writes the held bytes out
    void fail(WriteError error, std::string problem);      // the first failure is kept
    void fail(WriteError error, int errorNumber);
    void abandon();  // closes and removes the temporary

    WriteResult result_;
    int fd_ = -1;
    bool ownsDescriptor_ = false;    // false for standard output
    bool unbuffered_ = false;        // a terminal: it sees each line as it comes
    std::filesystem::path target_;   // the regular file replaced; empty when written in place
    std::string temporary_;          // its temporary, while there is one
    int pendingSlot_ = -1;           // where the temporary is registered for the signals
    bool exists_ = false;            // the target is there: its mode and owner are kept
    struct stat old_ {};
    std::vector<char> buffer_;
};

// Replaces the file with the given bytes through a FileWriter: the target
// says what else the path may name.  A symbolic link is written through to
// its target; a program's file that is there but cannot be read is left
// alone.
WriteResult replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        WriteTarget target = WriteTarget::DataFile);

// An output the user named written whole; false, with one line on standard
// error saying why, when it cannot be (the frontends' outputs).
bool writeOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Whether an output to the path goes to standard output: "-", or the path
// names the very file, device or pipe that standard output is
// ("/dev/stdout").
bool isStandardOutput(const std::filesystem::path& path);

// The width in columns of the terminal the descriptor is: the terminal's own,
// else $COLUMNS; nothing when it is not a terminal or neither says.
std::optional<std::size_t> terminalColumns(int descriptor);

// "cannot write 'zones.csv' (it is a directory)": a failed write of an
// output, for a message; the path as the message quotes it.
std::string writeFailureText(std::string_view quotedPath, const WriteResult& result);

// The short reason a replace failed, naming the file ("Folder is read-only,
// DEFAULTS.LV not saved"); empty for a plain failure, which the screens
// report in their own words.
std::string writeErrorText(WriteError error, std::string_view name);

// Removes the temporary files that a replace of the file left when it was
// killed part way (NAME.XXXXXX beside it); one that a running replace still
// writes is kept.
void removeStaleTemporaries(const std::filesystem::path& path);

// Where a read-only catalogue is read from: the working directory when it has
// the file, else the data directory.
std::filesystem::path resolveDataFile(const std::filesystem::path& dataDirectory, std::string_view name);

}  // namespace lunovis::platform
