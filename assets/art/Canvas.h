// A true-colour picture the art is painted in before it is reduced to the sheet's palette.
// Sprites that are cut out of the sheet mark their outside with a key colour, which the
// palette keeps as an entry of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// t = 0 gives a, t = 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);
// Brighter above 1, darker below.
Rgb Scale(Rgb c, double factor);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Inside test of a shape at a point (pixel centres lie at x + 0.5).
using Shape = std::function<bool(double, double)>;

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb At(int x, int y) const { return pixels_[Offset(x, y)]; }
    void Set(int x, int y, Rgb c);
    // Covers the pixel with the colour by the given amount (0..1); outside pixels are skipped.
    void Blend(int x, int y, Rgb c, double amount);

    void FillRect(const Rect& r, Rgb c);
    // Paints the shape within the box, anti-aliased by sampling each pixel 4 × 4 times.
    void FillShape(const Rect& box, const Shape& inside, Rgb c, double opacity = 1.0);
    // Per-pixel colour within the shape, for gradients and textures.
    void PaintShape(const Rect& box, const Shape& inside,
                    const std::function<Rgb(int, int)>& colourAt, double opacity = 1.0);
    // Sets every pixel of the box whose centre lies outside the shape to the key colour.
    void KeyOutside(const Rect& box, const Shape& inside, Rgb key);
    // Copies the other canvas with its top-left corner at (x, y).
    void Paste(const Canvas& other, int x, int y);
    // A copy of the rectangle.
    Canvas Crop(const Rect& r) const;

    const std::vector<Rgb>& Pixels() const { return pixels_; }

  private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Fraction of the pixel (x, y) inside the shape, from 4 × 4 samples.
double Coverage(const Shape& inside, int x, int y);

}  // namespace art
