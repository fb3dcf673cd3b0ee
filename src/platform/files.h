// Reading and writing the program's own files and its catalogues.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lunovis::platform {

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

// Why a replace failed.
enum class WriteError {
    None,
    Failed,          // a write, a flush or the rename failed (a full disk, say)
    FolderReadOnly,  // the file's folder takes no new file, though the file itself may be writable
    Unreadable,      // the file there cannot be read, so it is not replaced
    NotAFile,        // a directory, a device or a FIFO is there
    ReadOnly,        // the file is read-only (see isReadOnly), so it is not replaced
    Busy,            // another program held the file's lock too long (see FileLock)
};

struct WriteResult {
    WriteError error = WriteError::None;
    explicit operator bool() const { return error == WriteError::None; }
};

// Replaces the file with the given bytes: writes a temporary file beside it,
// flushes it to disk and renames it over the old one, so that a failed write
// never loses the previous contents.  A symbolic link is written through to
// its target, and a file that is there keeps its permissions.  A file that
// is there but cannot be read is left alone.
WriteResult replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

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
