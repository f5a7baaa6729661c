// The curved path of a card in flight: for step k of n, t = 128 k / n and each coordinate is
// ((a + b t)(128 - t) + (c + d (128 - t)) t) / 128, from a at k = 0 to c at k = n, in fixed
// point with 21 fraction bits.
#pragma once

#include <cstdint>

namespace gk {

inline constexpr int kFixedShift = 21;
using Fixed = std::int64_t;

constexpr Fixed ToFixed(int value) {
    return static_cast<Fixed>(value) * (Fixed{1} << kFixedShift);
}
constexpr Fixed ToFixed(double value) {
    return static_cast<Fixed>(value * static_cast<double>(Fixed{1} << kFixedShift));
}
// The integer part (rounded down).
constexpr int FixedToInt(Fixed value) {
    return static_cast<int>(value >> kFixedShift);
}

// One axis of a flight: start a, end c, shape factors b (leaving) and d (arriving).
struct FlightAxis {
    int start = 0;
    int end = 0;
    double leave = 0.0;
    double arrive = 0.0;
};

constexpr Fixed FlightCoordinate(const FlightAxis& axis, int step, int steps) {
    if (steps <= 0 || step >= steps)
        return ToFixed(axis.end);
    const Fixed t = Fixed{128} * step / steps;
    const Fixed a = ToFixed(axis.start), c = ToFixed(axis.end);
    const Fixed b = ToFixed(axis.leave), d = ToFixed(axis.arrive);
    return ((a + b * t) * (128 - t) + (c + d * (128 - t)) * t) / 128;
}

}  // namespace gk
