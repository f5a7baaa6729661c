// A look drawn for one size, painted at another: the design's coordinates scaled to the
// picture's. At the design size every value comes out exactly as drawn, so the sizes the
// looks were made for keep their pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "assets/art/Canvas.h"

namespace paint {

class Scale {
  public:
    // Throws std::invalid_argument for a size that is not positive.
    Scale(int designWidth, int designHeight, int width, int height)
        : sx_(static_cast<double>(width) / designWidth),
          sy_(static_cast<double>(height) / designHeight) {
        if (width <= 0 || height <= 0)
            throw std::invalid_argument("a picture of " + std::to_string(width) + " x " +
                                        std::to_string(height) + " pixels has nothing to paint");
    }

    double X(double x) const { return x * sx_; }
    double Y(double y) const { return y * sy_; }
    // A picture position back in the design's coordinates.
    double DesignX(double px) const { return px / sx_; }
    double DesignY(double py) const { return py / sy_; }
    // Text follows the smaller factor, so it fits both ways.
    int Pixels(int designPixels) const {
        return std::max(1, static_cast<int>(std::lround(designPixels * std::min(sx_, sy_))));
    }
    // A shape of the design, tested at picture positions; as it is at the design's size,
    // which spares the painting a call per sample.
    art::Shape operator()(art::Shape s) const {
        if (sx_ == 1.0 && sy_ == 1.0)
            return s;
        return [s = std::move(s), sx = sx_, sy = sy_](double x, double y) {
            return s(x / sx, y / sy);
        };
    }
    // A box of the design on the picture, grown to whole pixels.
    art::Rect Box(const art::Rect& r) const {
        int x0 = static_cast<int>(std::floor(r.x * sx_));
        int y0 = static_cast<int>(std::floor(r.y * sy_));
        int x1 = static_cast<int>(std::ceil((r.x + r.width) * sx_));
        int y1 = static_cast<int>(std::ceil((r.y + r.height) * sy_));
        return {x0, y0, x1 - x0, y1 - y0};
    }

  private:
    double sx_;
    double sy_;
};

}  // namespace paint
