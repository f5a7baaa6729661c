// A bent flight from a to c in f steps, as the stud table moves its cards and chips: after
// e steps s = whole part of (128 / f * e) and the coordinate is the whole part of
// [(128 - s)(a + s b) + s (c + (128 - s) d)] / 128: the straight line bent by
// s (128 - s)(b + d) / 128. Whole parts cut towards zero, so a flight that ends above the
// table (negative y) rounds as it does on the way.
#pragma once

namespace gk {

constexpr int ArcStep(double a, double b, double c, double d, int e, int f) {
    if (f <= 0)
        return static_cast<int>(c);
    const int s = static_cast<int>(128.0 / f * e);
    const double bent = (128 - s) * (a + s * b) + s * (c + (128 - s) * d);
    return static_cast<int>(bent / 128.0);
}

// From a to c over f steps, bent by b leaving and d arriving.
struct ArcAxis {
    int from = 0;
    int to = 0;
    double leave = 0.0;
    double arrive = 0.0;
    constexpr int At(int e, int f) const { return ArcStep(from, leave, to, arrive, e, f); }
};

}  // namespace gk
