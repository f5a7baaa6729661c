// A picture with transparency for the cursor and the icons: colour kept premultiplied on
// black, coverage alongside, so shapes painted over each other compose as "over".
#pragma once

#include <vector>

#include "assets/art/Canvas.h"
#include "assets/art/Png.h"

namespace art {

class AlphaCanvas {
  public:
    AlphaCanvas(int width, int height) : colour_(width, height), alpha_(width, height) {}

    void Fill(const Shape& shape, Rgb c, double opacity = 1.0) {
        Rect all{0, 0, colour_.Width(), colour_.Height()};
        colour_.FillShape(all, shape, c, opacity);
        alpha_.FillShape(all, shape, {255, 255, 255}, opacity);
    }
    std::vector<Rgba> ToRgba() const;

  private:
    Canvas colour_;
    Canvas alpha_;
};

// The shape grown by d pixels in every direction (an outline round it).
Shape Grown(Shape s, double d);

}  // namespace art
