// The pieces shared by the parsers of the program's text data files: the
// decimal numbers in their lines, runs of "x<a>y<b>" points, and the fields
// of a CSV line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lunovis {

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

// The fields of one CSV line (RFC 4180): separated by commas, a field in
// double quotes may hold commas, and "" within quotes is a quote.
std::vector<std::string> csvFields(std::string_view line);

// The reader of every CSV file the program takes (place lists, atlas
// imports): calls the visitor with the fields of each line and its number,
// counted from 1.  A UTF-8 byte-order mark at the start of the text and the
// CR of a CRLF line end are left out; a line of blanks alone and a comment
// line (starting with #) are passed over.  `first` is true for the first row
// the visitor is given, which may be a header.
struct CsvRow {
    std::size_t line = 0;
    bool first = false;
    std::vector<std::string> fields;
};
void forEachCsvRow(std::string_view text, const std::function<void(const CsvRow& row)>& visitor);

}  // namespace lunovis
