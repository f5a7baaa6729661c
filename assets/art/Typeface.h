// Text through FreeType: anti-aliased labels painted on a canvas, straight or along an arc,
// and one-bit glyphs for the modules' bitmap font.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/art/Canvas.h"

namespace art {

// A glyph as one-bit pixels, hinted for the pixel grid.
struct MonoGlyph {
    int width = 0;
    int height = 0;
    int left = 0;           // from the pen to the first column
    int top = 0;            // from the baseline up to the first row
    int advance = 0;        // in whole pixels
    std::vector<bool> ink;  // row by row
    bool At(int x, int y) const {
        return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
};

class Typeface {
  public:
    // Throws std::runtime_error when the font file cannot be opened.
    explicit Typeface(const std::string& path);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // Width in pixels of the text at the size.
    double Measure(std::string_view text, int pixelSize) const;
    // Draws with the baseline's left end at (x, baseline); returns the advance.
    double Draw(Canvas& canvas, std::string_view text, double x, double baseline, int pixelSize,
                Rgb colour) const;
    // Centred on x.
    void DrawCentred(Canvas& canvas, std::string_view text, double x, double baseline,
                     int pixelSize, Rgb colour) const;
    // Along the lower part of a circle round (cx, cy), centred below the centre, glyphs
    // upright towards the centre: the text a table prints round its edge.
    void DrawOnArc(Canvas& canvas, std::string_view text, double cx, double cy, double radius,
                   int pixelSize, Rgb colour) const;

    // Wider by the factor (1 = as designed): hinted first, then stretched by the outline.
    MonoGlyph Mono(char code, int pixelSize, double widthFactor = 1.0) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace art
