// The lines of the program's text data files, read with a ceiling; the
// numbers in them are parsed by base/data_text.h.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace lunovis {

// A line of a text data file holds at most this many characters; the rest of
// a longer line is skipped.
inline constexpr std::size_t maxDataLine = 255;

// Calls the visitor with every line of the file, from the start, without its
// line end (LF or CR LF) and cut to maxDataLine characters, until limit
// bytes have been read: each catalogue has its ceiling, far above what it
// holds, so that no file takes unbounded memory or time.  False when the
// file cannot be read as a regular file (it is missing, or a directory).
bool forEachDataLine(const std::filesystem::path& path, std::size_t limit,
                     const std::function<void(std::string_view line)>& visitor);

}  // namespace lunovis
