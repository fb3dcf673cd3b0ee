// How far apart two words are.
#include "base/edit_distance.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lunovis {
namespace {

TEST(EditDistance, CountsSingleCharacterEditsAndSwapsOfNeighbours) {
    const struct {
        std::string_view a, b;
        std::size_t edits;
    } cases[] = {
        {"summary", "summary", 0}, {"sumary", "summary", 1},  {"summary", "sumary", 1},  {"sunmary", "summary", 1},
        {"sumamry", "summary", 1}, {"ba", "ab", 1},           {"kitten", "sitting", 3}, {"", "abc", 3},
        {"abc", "", 3},            {"ca", "abc", 3},  // a swap is not edited again
    };
    for (const auto& c : cases) EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
}

TEST(EditDistance, StopsPastTheBound) {
    EXPECT_EQ(editDistance<char>("kitten", "sitting", 2), 3u);
    EXPECT_EQ(editDistance<char>("kitten", "sitting", 3), 3u);
    EXPECT_EQ(editDistance<char>("a", "abcdef", 1), 2u);  // by length alone
    // Characters, not bytes.
    EXPECT_EQ(editDistance<char32_t>(U"Мосва", U"Москва", 1), 1u);
}

}  // namespace
}  // namespace lunovis
