#include "base/real48.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace lunovis {
namespace {

const double smallest = std::ldexp(1.0, -128);
const double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

TEST(Real48, KnownBytePatterns) {
    struct Case {
        double value;
        Real48Bytes bytes;
    };
    const Case cases[] = {
        {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {10.0, {0x84, 0x00, 0x00, 0x00, 0x00, 0x20}},
        {52.5, {0x86, 0x00, 0x00, 0x00, 0x00, 0x52}},
        {-1.9166666667, {0x81, 0x68, 0x55, 0x55, 0x55, 0xF5}},
        {0.2, {0x7E, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        {0.001, {0x77, 0x8D, 0x97, 0x6E, 0x12, 0x03}},
        {smallest, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-largest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(encodeReal48(c.value), c.bytes);
        EXPECT_EQ(decodeReal48(c.bytes), roundToReal48(c.value));
        EXPECT_EQ(Real48(c.value).bytes(), c.bytes);
    }
    // The values that need no rounding come back exactly.
    EXPECT_EQ(decodeReal48(encodeReal48(52.5)), 52.5);
    EXPECT_NE(roundToReal48(0.2), 0.2);
    EXPECT_NEAR(roundToReal48(0.2), 0.2, 1e-12);
}

TEST(Real48, RoundsToNearestWithTiesToEven) {
    const double unit = std::ldexp(1.0, -39);  // last place of the fraction at 1.0
    struct Case {
        const char* what;
        double value;
        double expected;
    };
    const Case cases[] = {
        {"half a unit above an even fraction", 1.0 + unit / 2, 1.0},
        {"half a unit above an odd fraction", 1.0 + 3 * unit / 2, 1.0 + 2 * unit},
        {"just above half a unit", 1.0 + unit / 2 + std::ldexp(1.0, -52), 1.0 + unit},
        {"just below half a unit", 1.0 + unit / 2 - std::ldexp(1.0, -52), 1.0},
        {"negative tie", -(1.0 + unit / 2), -1.0},
        {"carry into the exponent", 2.0 - unit / 4, 2.0},
        {"smallest magnitude", smallest, smallest},
        {"below the smallest", smallest / 2, 0.0},
        {"tiny negative", -smallest / 4, 0.0},
        {"just below the smallest rounds up to it", smallest * (1 - std::ldexp(1.0, -45)), smallest},
        {"largest magnitude", largest, largest},
        {"above the largest", 1e300, largest},
        {"negative overflow", -1e300, -largest},
        {"infinity", std::numeric_limits<double>::infinity(), largest},
        {"rounds up past the largest", std::ldexp(2.0 - unit / 4, 126), largest},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(roundToReal48(c.value), c.expected);
    }
}

TEST(Real48, ExponentByteZeroIsZeroWhateverTheFraction) {
    const Real48Bytes bytes = {0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF};
    EXPECT_EQ(decodeReal48(bytes), 0.0);
}

TEST(Real48, EveryPatternSurvivesDecodeAndEncode) {
    std::uint64_t seed = 0x2545F4914F6CDD1DULL;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        Real48Bytes bytes{};
        for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<std::uint8_t>(seed >> (8 * b + 8));
        if (bytes[0] == 0) bytes[0] = 1;
        const double value = decodeReal48(bytes);
        ASSERT_EQ(encodeReal48(value), bytes) << "pattern " << i;
        ASSERT_EQ(roundToReal48(value), value) << "pattern " << i;
    }
}

}  // namespace
}  // namespace lunovis
