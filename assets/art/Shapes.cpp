/*
 * Builds shapes as closures that answer whether a point is inside. Combinators such as Union,
 * Minus and Turned capture other shapes by value and call them with the same or a changed point.
 * Suit pips are defined in a unit box and stretched to size by Scaled. Here y grows downwards.
 */
#include "assets/art/Shapes.h"

#include <algorithm>
#include <cmath>

namespace art {

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

// The thickness is taken inwards from both radii, so it must stay below the smaller one.
Shape Ring(double cx, double cy, double rx, double ry, double thickness) {
    return Minus(Ellipse(cx, cy, rx, ry), Ellipse(cx, cy, rx - thickness, ry - thickness));
}

Shape RoundRect(double x, double y, double w, double h, double radius) {
    return [=](double px, double py) {
        if (px < x || py < y || px > x + w || py > y + h)
            return false;
        // Finds the nearest point of the rectangle left after insetting by the radius, which may
        // be at most half of either side. In a 10 × 10 box with radius 3, (1, 1) clamps to (3, 3):
        // squared distance 8 is within 9, so it is inside.
        double cx = std::clamp(px, x + radius, x + w - radius);
        double cy = std::clamp(py, y + radius, y + h - radius);
        double dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

// Counts the edges crossed to the right of the point; an odd number means inside. j starts at the
// last point to close the outline.
Shape Polygon(std::vector<PointF> points) {
    return [pts = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const PointF& a = pts[i];
            const PointF& b = pts[j];
            // Requiring the ends on different sides of y also rules out horizontal edges, whose
            // division would be by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

Shape Union(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// Turns the query point instead of the shape, which works because a half turn is its own inverse.
Shape Turned(Shape s, double cx, double cy) {
    return [=](double x, double y) { return s(2 * cx - x, 2 * cy - y); };
}

namespace {

// Unit-box shapes (0..1 on both axes) scaled into the pip's box.
Shape Scaled(Shape unit, double x, double y, double w, double h) {
    // Maps the point back into the unit box, so w and h must not be zero.
    return [=](double px, double py) { return unit((px - x) / w, (py - y) / h); };
}

bool HeartUnit(double x, double y) {
    // Two lobes and a point at the bottom.
    double lx = (x - 0.28) / 0.28, ly = (y - 0.30) / 0.30;
    double rx = (x - 0.72) / 0.28, ry = (y - 0.30) / 0.30;
    if (lx * lx + ly * ly <= 1.0 || rx * rx + ry * ry <= 1.0)
        return true;
    if (y < 0.30 || y > 1.0)
        return false;
    // The lower part narrows linearly from half-width 0.5 at y = 0.30 to 0 at y = 1; at 0.65 it is
    // 0.25.
    double half = 0.5 * (1.0 - (y - 0.30) / 0.70);
    return std::abs(x - 0.5) <= half;
}

bool DiamondUnit(double x, double y) {
    return std::abs(x - 0.5) / 0.5 + std::abs(y - 0.5) / 0.5 <= 1.0;
}

bool StemUnit(double x, double y) {
    // A flared foot below the pip's centre.
    if (y < 0.55 || y > 1.0)
        return false;
    // Half-width grows from 0.06 at the top to 0.26 at the foot, slowly at first because of the
    // square.
    double half = 0.06 + 0.20 * std::pow((y - 0.55) / 0.45, 2.0);
    return std::abs(x - 0.5) <= half;
}

bool SpadeUnit(double x, double y) {
    // The stem is tested first because it reaches below the heart, which ends at 0.78. Flipping y
    // puts the heart's tip at the top.
    if (StemUnit(x, y))
        return true;
    // An upside-down heart, a little shorter.
    return HeartUnit(x, (0.78 - y) / 0.78) && y <= 0.78;
}

bool ClubUnit(double x, double y) {
    auto disc = [&](double cx, double cy, double r) {
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    };
    // The short bar fills the gap between the three discs.
    return StemUnit(x, y) || disc(0.5, 0.24, 0.23) || disc(0.24, 0.55, 0.23) ||
           disc(0.76, 0.55, 0.23) || (std::abs(x - 0.5) < 0.12 && y > 0.3 && y < 0.7);
}

}  // namespace

Shape SuitPip(Suit suit, double x, double y, double w, double h) {
    switch (suit) {
        case Suit::kSpades:
            return Scaled(SpadeUnit, x, y, w, h);
        case Suit::kHearts:
            return Scaled(HeartUnit, x, y, w, h);
        case Suit::kClubs:
            return Scaled(ClubUnit, x, y, w, h);
        case Suit::kDiamonds:
            return Scaled(DiamondUnit, x, y, w, h);
    }
    // Reached only by a value outside the enumerators.
    return Scaled(DiamondUnit, x, y, w, h);
}

}  // namespace art
