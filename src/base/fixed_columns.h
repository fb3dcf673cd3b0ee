// Fields of the fixed-column text data files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace lunovis {

// Columns first to last of a line, counted from 1: shorter, or empty, where
// the line ends before the last of them.
inline std::string_view columnText(std::string_view line, std::size_t first, std::size_t last) {
    const std::size_t start = std::min(first - 1, line.size());
    return line.substr(start, last - first + 1);
}

}  // namespace lunovis
