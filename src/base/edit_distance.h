// How far apart two words are, for the suggestions offered for a mistyped
// command or place name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace lunovis {

// How many single-character edits (one added, left out or changed, or two
// neighbours swapped) turn a into b; bound + 1 as soon as they are known to
// be more than bound.
template <typename Char>
std::size_t editDistance(std::basic_string_view<Char> a, std::basic_string_view<Char> b,
                         std::size_t bound = std::numeric_limits<std::size_t>::max() - 1) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > bound) return bound + 1;
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> rows(3 * width);
    std::size_t* before = rows.data();   // the row of a's character before the last
    std::size_t* last = before + width;  // the row of a's last character
    std::size_t* row = last + width;
    for (std::size_t j = 0; j < width; ++j) last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t least = i;
        for (std::size_t j = 1; j < width; ++j) {
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
            least = std::min(least, row[j]);
        }
        if (least > bound) return bound + 1;
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

}  // namespace lunovis
