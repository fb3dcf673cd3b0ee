// The crater list of the Moon close-up, moonface.dat: one feature a line,
// read afresh from the start at every drawing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace lunovis {

struct CraterEntry {
    std::string name;        // columns 4-27, runs of blanks squeezed
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    double diameter = 0.0;   // km, never negative
};

// Every line of the file as an entry, in file order.  Fixed columns counted
// from 1: the name in 4-27; the latitude in 32-36, south when column 39 is
// "S"; the longitude in 44-48, west when column 51 is "W" (only the
// capitals count); the diameter in 56-61, taken without its sign.  A number
// field that is not one complete number (decimalValue) reads as 0.  False
// when the file cannot be opened.
// The most of the file that is read: 1 MiB, some twenty times the list
// the program comes with.
inline constexpr std::size_t moonfaceReadLimit = std::size_t{1} << 20;
bool forEachCrater(const std::filesystem::path& path, const std::function<void(const CraterEntry&)>& visitor);

}  // namespace lunovis
