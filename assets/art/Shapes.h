// Inside tests of the shapes the art is built from, and ways to combine them.
#pragma once

#include <utility>
#include <vector>

#include "assets/art/Canvas.h"

namespace art {

struct PointF {
    double x = 0;
    double y = 0;
};

Shape Ellipse(double cx, double cy, double rx, double ry);
// Between two ellipses of the same centre: an outline ring.
Shape Ring(double cx, double cy, double rx, double ry, double thickness);
Shape RoundRect(double x, double y, double w, double h, double radius);
Shape Polygon(std::vector<PointF> points);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
// The shape turned by 180 degrees about (cx, cy).
Shape Turned(Shape s, double cx, double cy);

// The four card suits, drawn in a box of the given size with its top-left at (x, y).
enum class Suit { kSpades = 0, kHearts = 1, kClubs = 2, kDiamonds = 3 };
Shape SuitPip(Suit suit, double x, double y, double w, double h);

}  // namespace art
