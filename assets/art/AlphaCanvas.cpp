/*
 * Turns shapes painted on two canvases into straight-alpha pixels. Both canvases start black and
 * receive the same shapes and opacity, so the white painted on alpha_ records how much of each
 * premultiplied colour is present.
 */
#include "assets/art/AlphaCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

std::vector<Rgba> AlphaCanvas::ToRgba() const {
    std::vector<Rgba> out;
    out.reserve(colour_.Pixels().size());
    for (std::size_t i = 0; i < colour_.Pixels().size(); ++i) {
        Rgb c = colour_.Pixels()[i];
        std::uint8_t a = alpha_.Pixels()[i].r;
        auto straight = [a](std::uint8_t v) {
            // Divides coverage back out with rounding: v = 64 at a = 128 gives (16320 + 64) / 128
            // = 128. Zero coverage must skip the division.
            return a == 0 ? std::uint8_t{0}
                          : static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a));
        };
        out.push_back({straight(c.r), straight(c.g), straight(c.b), a});
    }
    return out;
}

Shape Grown(Shape s, double d) {
    return [s = std::move(s), d](double x, double y) {
        if (s(x, y))
            return true;
        // Twelve probes 30 degrees apart at distance d.
        for (int k = 0; k < 12; ++k) {
            double a = k * std::numbers::pi / 6;
            if (s(x + d * std::cos(a), y + d * std::sin(a)))
                return true;
        }
        return false;
    };
}

}  // namespace art
