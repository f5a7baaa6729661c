/*
 * Builds a complete 8-bit bitmap in memory: file header, info header, colour table, then pixel
 * rows. All offsets are worked out first, so each part is copied to its final place in one
 * zero-filled buffer.
 */
#include "assets/art/Bmp.h"

#include <cstring>
#include <stdexcept>

#include "gamekit/graphics/BitmapFormat.h"

namespace art {

std::vector<std::uint8_t> EncodeBmp8(int width, int height,
                                     const std::vector<std::uint8_t>& indices,
                                     const Palette& palette) {
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) != indices.size())
        throw std::runtime_error("bitmap size does not match its pixels");
    // Bytes per stored row, which can exceed width: 53 pixels take 56 bytes, and the last three
    // stay zero.
    auto stride = static_cast<std::size_t>(gk::RowStride(width, 8));
    const std::size_t tableAt = sizeof(gk::BitmapFileHeader) + sizeof(gk::BitmapInfoHeader);
    const std::size_t bitsAt = tableAt + sizeof(gk::RgbQuad) * palette.size();
    const std::size_t total = bitsAt + stride * static_cast<std::size_t>(height);

    // Fields not assigned here keep the defaults of the gk header types.
    gk::BitmapFileHeader file;
    file.size = static_cast<std::uint32_t>(total);
    file.offBits = static_cast<std::uint32_t>(bitsAt);
    gk::BitmapInfoHeader info;
    info.width = width;
    // A positive height is what tells readers that rows run bottom to top, so it must agree with
    // the flipped copy below.
    info.height = height;
    info.sizeImage = static_cast<std::uint32_t>(total - bitsAt);
    info.xPelsPerMeter = info.yPelsPerMeter = 2835;  // 72 dpi
    info.clrUsed = static_cast<std::uint32_t>(palette.size());

    // Laid out whole and filled in place (padding stays zero).
    std::vector<std::uint8_t> out(total, 0);
    std::memcpy(out.data(), &file, sizeof file);
    std::memcpy(out.data() + sizeof file, &info, sizeof info);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The file stores colours as blue, green, red and a zero byte.
        const gk::RgbQuad quad{palette[i].b, palette[i].g, palette[i].r, 0};
        std::memcpy(out.data() + tableAt + i * sizeof quad, &quad, sizeof quad);
    }
    for (int y = 0; y < height; ++y) {
        // Bottom row first.
        std::size_t row = static_cast<std::size_t>(height - 1 - y);
        std::memcpy(out.data() + bitsAt + row * stride,
                    indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width));
    }
    return out;
}

}  // namespace art
