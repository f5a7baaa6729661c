/*
 * Paints shapes pixel by pixel into a row-major array of colours. FillShape hands over to
 * PaintShape, which asks Coverage how much of a pixel the shape covers and passes that share to
 * Blend. Writes through Set and Blend are clipped to the canvas, so boxes may hang over its edges.
 */
#include "assets/art/Canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Rounds before clamping, so scaling 200 by 1.5 gives 255 instead of wrapping round.
std::uint8_t Channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// Channels are promoted to int, so b may be darker than a: 200 to 100 at t = 0.25 gives 175.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
            Channel(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb c, double factor) {
    return {Channel(c.r * factor), Channel(c.g * factor), Channel(c.b * factor)};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Canvas::Set(int x, int y, Rgb c) {
    if (Contains(x, y))
        pixels_[Offset(x, y)] = c;
}

void Canvas::Blend(int x, int y, Rgb c, double amount) {
    if (!Contains(x, y) || amount <= 0.0)
        return;
    Rgb& p = pixels_[Offset(x, y)];
    p = amount >= 1.0 ? c : Mix(p, c, amount);
}

void Canvas::FillRect(const Rect& r, Rgb c) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) Set(x, y, c);
}

// The grid samples lie at 0.125, 0.375, 0.625 and 0.875 on each axis. A pixel with 6 of 16 samples
// inside returns 0.375.
double Coverage(const Shape& inside, int x, int y) {
    // Most pixels lie wholly in or out: when the corners of the sample grid and the centre
    // agree, so do the samples between them (no feature of ours is thinner than 3/4 pixel).
    bool centre = inside(x + 0.5, y + 0.5);
    // These are the grid's four corner samples; agreement saves the 16 tests below.
    if (inside(x + 0.125, y + 0.125) == centre && inside(x + 0.875, y + 0.125) == centre &&
        inside(x + 0.125, y + 0.875) == centre && inside(x + 0.875, y + 0.875) == centre)
        return centre ? 1.0 : 0.0;
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0))
                ++hits;
    return hits / 16.0;
}

void Canvas::FillShape(const Rect& box, const Shape& inside, Rgb c, double opacity) {
    PaintShape(
        box, inside, [c](int, int) { return c; }, opacity);
}

void Canvas::PaintShape(const Rect& box, const Shape& inside,
                        const std::function<Rgb(int, int)>& colourAt, double opacity) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (!Contains(x, y))
                continue;
            // Coverage and opacity multiply: half a pixel at opacity 0.5 blends by 0.25. colourAt
            // is called only for pixels the shape touches.
            double cover = Coverage(inside, x, y);
            if (cover > 0.0)
                Blend(x, y, colourAt(x, y), cover * opacity);
        }
}

// Decides by the centre alone and never blends, because a key mixed with another colour would no
// longer match the key exactly.
void Canvas::KeyOutside(const Rect& box, const Shape& inside, Rgb key) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (!inside(x + 0.5, y + 0.5))
                Set(x, y, key);
}

void Canvas::Paste(const Canvas& other, int x, int y) {
    for (int row = 0; row < other.Height(); ++row)
        for (int col = 0; col < other.Width(); ++col) Set(x + col, y + row, other.At(col, row));
}

// Parts of the rectangle beyond this canvas stay black, the default fill.
Canvas Canvas::Crop(const Rect& r) const {
    Canvas out(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (Contains(r.x + x, r.y + y))
                out.Set(x, y, At(r.x + x, r.y + y));
    return out;
}

}  // namespace art
