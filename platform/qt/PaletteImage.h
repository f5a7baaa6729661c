// A window's client picture: the 8-bit indices the module presented and their colours
// through the window's palette, kept as 32-bit pixels so painting is a plain copy.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "platform/qt/Scaling.h"

namespace plat {

class PaletteImage {
  public:
    // A black picture of that size; the indices are all 0.
    void Resize(int width, int height);
    // Recolours every pixel.
    void SetPalette(const PaletteEntries& palette);
    // Copies src (picture coordinates) to (dstX, dstY), clipped to both; the part of this
    // image that changed (empty when nothing did).
    PixelRect Copy(const IndexedPicture& picture, const RECT& src, int dstX, int dstY);

    // Something was copied in since the last resize.
    bool presented() const { return presented_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const QImage& image() const { return rgb_; }
    std::uint8_t IndexAt(int x, int y) const {
        return indices_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(x)];
    }

  private:
    void Convert(const PixelRect& area);

    int width_ = 0, height_ = 0;
    bool presented_ = false;
    std::vector<std::uint8_t> indices_;
    QImage rgb_;
    std::array<QRgb, 256> colours_{};
};

}  // namespace plat
