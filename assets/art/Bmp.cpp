#include "art/Bmp.h"

#include <stdexcept>

#include "gamekit/graphics/BitmapFormat.h"

namespace art {

namespace {

template <typename T>
void Append(std::vector<std::uint8_t>& out, const T& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp8(int width, int height,
                                     const std::vector<std::uint8_t>& indices,
                                     const Palette& palette) {
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) != indices.size())
        throw std::runtime_error("bitmap size does not match its pixels");
    auto stride = static_cast<std::size_t>(gk::RowStride(width, 8));
    auto tableBytes = 4u * palette.size();
    std::uint32_t offBits = static_cast<std::uint32_t>(sizeof(gk::BitmapFileHeader) +
                                                       sizeof(gk::BitmapInfoHeader) + tableBytes);
    auto imageBytes = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height));

    gk::BitmapFileHeader file;
    file.size = offBits + imageBytes;
    file.offBits = offBits;
    gk::BitmapInfoHeader info;
    info.width = width;
    info.height = height;
    info.sizeImage = imageBytes;
    info.xPelsPerMeter = info.yPelsPerMeter = 2835;  // 72 dpi
    info.clrUsed = static_cast<std::uint32_t>(palette.size());

    std::vector<std::uint8_t> out;
    out.reserve(file.size);
    Append(out, file);
    Append(out, info);
    for (Rgb c : palette) Append(out, gk::RgbQuad{c.b, c.g, c.r, 0});
    for (int y = height - 1; y >= 0; --y) {
        auto row = indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), stride - static_cast<std::size_t>(width), 0);
    }
    return out;
}

}  // namespace art
