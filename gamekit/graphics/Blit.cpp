/*
 * Copies, inks or fills rectangles of 8-bit images after cutting them to what can be drawn. Blit
 * and BlitInk share Prepare, which checks both depths, then cuts to the destination's clip and to
 * the source; Fill needs only the clip. The row loops test no bounds and rely entirely on these
 * cuts. A result of 0 means nothing was drawn, and only a wrong depth also records a failure on an
 * image.
 */
#include "gamekit/graphics/Blit.h"

#include <algorithm>
#include <cstring>

#include "gamekit/graphics/GraphicsTexts.h"

namespace gk {

namespace {

// A destination rectangle and the source point that lands on its top left corner. A cut at the
// left or top has to move both, or the picture shifts.
struct Span {
    int x, y, width, height, sourceX, sourceY;
};

// Cuts the destination rectangle to the clip; a cut left or top edge moves the source.
bool ClipTo(const plat::RECT& clip, Span& s) {
    // With x -5, width 20 and a clip from 0 to 100, left becomes 0 and right 15, so 15 columns
    // remain and the source starts 5 further in.
    int left = std::max(s.x, clip.left);
    int top = std::max(s.y, clip.top);
    // The sum is made in long long because x + width may exceed an int; the smaller of it and the
    // clip edge fits again, given a positive width.
    int right = static_cast<int>(std::min<long long>(0LL + s.x + s.width, clip.right));
    int bottom = static_cast<int>(std::min<long long>(0LL + s.y + s.height, clip.bottom));
    if (right <= left || bottom <= top)
        return false;
    // Must come before s is replaced, while s.x and s.y still hold the uncut corner.
    s.sourceX += left - s.x;
    s.sourceY += top - s.y;
    s = {left, top, right - left, bottom - top, s.sourceX, s.sourceY};
    return true;
}

// The part of the span whose source lies inside the source image.
bool ClipToSource(const DibImage& source, Span& s) {
    // A source point left of or above the image skips that many pixels on both sides. With sourceX
    // -3, width 10 and a source 5 wide, x moves by 3, sourceX becomes 0 and the width min(7, 5) =
    // 5.
    int dx = std::max(0, -s.sourceX);
    int dy = std::max(0, -s.sourceY);
    s.x += dx;
    s.y += dy;
    s.sourceX += dx;
    s.sourceY += dy;
    s.width = std::min(s.width - dx, source.Width() - s.sourceX);
    s.height = std::min(s.height - dy, source.Height() - s.sourceY);
    return s.width > 0 && s.height > 0;
}

// Both images checked and the rectangle cut to what can be copied; false when nothing can.
bool Prepare(const DibImage& source, DibImage& destination, Span& s) {
    // A wrong source is recorded on both images, so the caller can find the failure on either.
    if (!source.Is8Bit()) {
        source.Fail(kDibNot256Colors);
        destination.Fail(kDibNot256Colors);
        return false;
    }
    if (!destination.Is8Bit()) {
        destination.Fail(kDibNot256Colors);
        return false;
    }
    if (s.width <= 0 || s.height <= 0)
        return false;
    // The source is looked at only if something is left inside the clip.
    return ClipTo(destination.Clip(), s) && ClipToSource(source, s);
}

}  // namespace

int Blit(const DibImage& source, DibImage& destination, int x, int y, int sourceX, int sourceY,
         int width, int height, int key) {
    Span s{x, y, width, height, sourceX, sourceY};
    if (!Prepare(source, destination, s))
        return 0;

    const auto w = static_cast<std::size_t>(s.width);
    if (IsOpaque(key)) {
        // memmove allows a row to overlap the one it is copied from, as can happen when both
        // images are the same.
        for (int row = 0; row < s.height; ++row)
            std::memmove(destination.PixelAddress(s.x, s.y + row),
                         source.PixelAddress(s.sourceX, s.sourceY + row), w);
        return 1;
    }
    const std::uint8_t k = KeyIndex(key);
    for (int row = 0; row < s.height; ++row) {
        const std::uint8_t* from = source.PixelAddress(s.sourceX, s.sourceY + row);
        std::uint8_t* to = destination.PixelAddress(s.x, s.y + row);
        for (std::size_t i = 0; i < w; ++i)
            if (from[i] != k)
                to[i] = from[i];
    }
    return 1;
}

// The source serves only as a mask: its pixels decide where ink goes, and their own colours are
// not copied.
int BlitInk(const DibImage& source, DibImage& destination, int x, int y, int sourceX, int sourceY,
            int width, int height, int key, std::uint8_t ink) {
    Span s{x, y, width, height, sourceX, sourceY};
    if (!Prepare(source, destination, s))
        return 0;
    const auto w = static_cast<std::size_t>(s.width);
    const bool opaque = IsOpaque(key);
    const std::uint8_t k = KeyIndex(key);
    for (int row = 0; row < s.height; ++row) {
        const std::uint8_t* from = source.PixelAddress(s.sourceX, s.sourceY + row);
        std::uint8_t* to = destination.PixelAddress(s.x, s.y + row);
        // An opaque key inks the whole rectangle; k is then computed but has no effect.
        for (std::size_t i = 0; i < w; ++i)
            if (opaque || from[i] != k)
                to[i] = ink;
    }
    return 1;
}

int Fill(DibImage& image, int x, int y, int width, int height, std::uint8_t colour) {
    if (!image.Is8Bit()) {
        image.Fail(kDibNot256Colors);
        return 0;
    }
    // ClipTo counts on a positive size when it narrows its sums back to int.
    if (width <= 0 || height <= 0)
        return 0;
    // There is no source here; the two zeros only fill the fields ClipTo moves along.
    Span s{x, y, width, height, 0, 0};
    if (!ClipTo(image.Clip(), s))
        return 0;
    for (int row = 0; row < s.height; ++row)
        std::memset(image.PixelAddress(s.x, s.y + row), colour, static_cast<std::size_t>(s.width));
    return 1;
}

}  // namespace gk
