// The 6-byte real of the program's data files: an exponent byte biased by 129
// (0 means zero), then a 39-bit fraction least significant byte first with the
// sign in the top bit of the last byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lunovis {

using Real48Bytes = std::array<std::uint8_t, 6>;

// The nearest value that a Real48 holds (ties to even); 0 below its smallest
// magnitude, its largest magnitude above that.
double roundToReal48(double value);
Real48Bytes encodeReal48(double value);
double decodeReal48(std::span<const std::uint8_t, 6> bytes);

// A variable of the Real48 kind: whatever is stored in it is rounded so.
class Real48 {
public:
    constexpr Real48() = default;
    Real48(double value) : value_(roundToReal48(value)) {}  // NOLINT: assigning rounds, as storing does
    operator double() const { return value_; }              // NOLINT
    Real48Bytes bytes() const { return encodeReal48(value_); }

private:
    double value_ = 0.0;
};

}  // namespace lunovis
