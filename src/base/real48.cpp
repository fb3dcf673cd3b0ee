#include "base/real48.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace lunovis {

namespace {

constexpr int fractionBits = 39;
constexpr int exponentBias = 129;
// Smallest and largest magnitudes: exponent byte 1 with a zero fraction, and
// exponent byte 255 with all 39 fraction bits set.
constexpr double smallestReal48 = 0x1p-128;
constexpr double largestReal48 = 0x1.fffffffffep126;

}  // namespace

double roundToReal48(double value) {
    if (std::isnan(value)) return 0.0;
    if (std::isinf(value)) return std::copysign(largestReal48, value);
    // The double's 52 fraction bits rounded to 39, to nearest with ties to
    // even; a carry out of the fraction raises the exponent, as it should.
    constexpr int dropped = 52 - fractionBits;
    constexpr std::uint64_t droppedMask = (std::uint64_t{1} << dropped) - 1;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t half = (droppedMask >> 1) + ((bits >> dropped) & 1);
    const double rounded = std::bit_cast<double>((bits + half) & ~droppedMask);
    if (std::fabs(rounded) < smallestReal48) return 0.0;
    if (std::fabs(rounded) > largestReal48) return std::copysign(largestReal48, value);
    return rounded;
}

Real48Bytes encodeReal48(double value) {
    Real48Bytes bytes{};
    const double rounded = roundToReal48(value);
    if (rounded == 0.0) return bytes;
    int exponent = 0;
    const double mantissa = std::fabs(std::frexp(rounded, &exponent));
    // mantissa x 2^40 is the 40-bit significand 1.fraction, exact after rounding.
    const auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, fractionBits + 1));
    const std::uint64_t fraction = significand - (std::uint64_t{1} << fractionBits);
    bytes[0] = static_cast<std::uint8_t>(exponent - 1 + exponentBias);
    for (int i = 0; i < 5; ++i) bytes[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (rounded < 0) bytes[5] |= 0x80;
    return bytes;
}

double decodeReal48(std::span<const std::uint8_t, 6> bytes) {
    if (bytes[0] == 0) return 0.0;
    std::uint64_t fraction = bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | bytes[static_cast<std::size_t>(i)];
    const double magnitude = std::ldexp(static_cast<double>(fraction | (std::uint64_t{1} << fractionBits)),
                                        bytes[0] - exponentBias - fractionBits);
    return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

}  // namespace lunovis
