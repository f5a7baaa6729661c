/*
 * Keeps a picture twice, as 8-bit palette indices and as the 32-bit pixels made from them. Copy
 * writes clipped indices and converts just that rectangle, while SetPalette converts everything
 * again from the stored indices, so a new palette needs no new picture.
 */
#include "platform/qt/PaletteImage.h"

#include <algorithm>
#include <cstring>

namespace plat {

void PaletteImage::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    presented_ = false;
    indices_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // At least 1 by 1, because a QImage with a zero side is null and has no pixels; the index
    // buffer may still be empty.
    rgb_ = QImage(std::max(width_, 1), std::max(height_, 1), QImage::Format_RGB32);
    rgb_.fill(colours_[0]);
}

void PaletteImage::SetPalette(const PaletteEntries& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours_[i] = qRgb(palette[i].r, palette[i].g, palette[i].b);
    Convert({0, 0, width_, height_});
}

PixelRect PaletteImage::Copy(const IndexedPicture& picture, const RECT& src, int dstX, int dstY) {
    if (picture.pixels == nullptr)
        return {};
    // Source columns and rows that exist in the picture and land inside this image.
    int x0 = std::max({src.left, 0, src.left - dstX});
    int x1 = std::min({src.right, picture.width, src.left + (width_ - dstX)});
    int y0 = std::max({src.top, 0, src.top - dstY});
    int y1 = std::min({src.bottom, picture.height, src.top + (height_ - dstY)});
    if (x1 <= x0 || y1 <= y0)
        return {};
    // Moves the target by what was clipped off the source: with src.left 0 and dstX -5, x0 is 5
    // and the copy lands at column -5 + 5 = 0.
    PixelRect area{dstX + (x0 - src.left), dstY + (y0 - src.top), x1 - x0, y1 - y0};
    for (int y = y0; y < y1; ++y) {
        std::size_t row = static_cast<std::size_t>(area.y + (y - y0)) * width_ + area.x;
        std::memcpy(&indices_[row], picture.Row(y) + x0, static_cast<std::size_t>(area.width));
    }
    Convert(area);
    presented_ = true;
    return area;
}

void PaletteImage::Convert(const PixelRect& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* from =
            &indices_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + area.x];
        auto* to = reinterpret_cast<QRgb*>(rgb_.scanLine(y)) + area.x;
        for (int x = 0; x < area.width; ++x) to[x] = colours_[from[x]];
    }
}

}  // namespace plat
