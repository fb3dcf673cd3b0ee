// The pieces shared by the readers of the program's text data files: their
// lines, the decimal numbers in them, and runs of "x<a>y<b>" points.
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

// The number parser of the data files: leading blanks, an optional sign,
// digits, an optional fraction (a point and digits) and an optional exponent
// (E or e, an optional sign, digits), and nothing after.  Any other text,
// and a number out of the range of double, gives 0.
double decimalValue(std::string_view text);

// Calls the visitor with every point of a point line "x<a>y<b>x<a>y<b>...".
// The line's first character is the first point's letter, whatever it is;
// each a runs to the next "y" and each b to the next "x" (or to the end of
// the line), and each "x" that ends a b starts another point.  A missing
// number is empty text for decimalValue.
void forEachLinePoint(std::string_view line, const std::function<void(double a, double b)>& visitor);

}  // namespace lunovis
