// An 8-bit (or, refused by every pixel operation, other-depth) device-independent bitmap:
// the header block, the bottom-up pixel rows and a clip rectangle that drawing into the
// image never leaves.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gamekit/graphics/BitmapFormat.h"
#include "gamekit/graphics/LastError.h"
#include "platform/Files.h"
#include "platform/Types.h"

namespace gk {

class DibImage {
  public:
    // Failures go to the image's own last error and, when given, to the module's.
    explicit DibImage(LastError* moduleError = nullptr) : moduleError_(moduleError) {}

    // An 8-bit image with zeroed pixels and a grey colour table; 1, or 0 on failure.
    int CreateBlank(int width, int height);
    // Replaces the contents with the file's; a failure leaves them untouched.
    int Load(plat::Files& files, std::string_view path);
    int LoadFromBytes(std::span<const std::uint8_t> file);

    // Pixel (x, y), y from the top; null when not 8-bit or outside the image.
    std::uint8_t* PixelAddress(int x, int y);
    const std::uint8_t* PixelAddress(int x, int y) const;

    int Width() const { return header_.info.width; }
    int Height() const { return header_.info.height; }
    int BitCount() const { return header_.info.bitCount; }
    bool Is8Bit() const { return header_.info.bitCount == 8 && !bits_.empty(); }
    int Stride() const { return static_cast<int>(RowStride(Width(), BitCount())); }
    int ColorCount() const { return gk::ColorCount(header_.info); }
    const DibHeader& Header() const { return header_; }
    DibHeader& Header() { return header_; }
    RgbQuad* ColorTable() { return header_.colors; }
    const RgbQuad* ColorTable() const { return header_.colors; }
    // The whole pixel block, padding included, bottom row first.
    std::span<std::uint8_t> Bits() { return bits_; }
    std::span<const std::uint8_t> Bits() const { return bits_; }

    const plat::RECT& Clip() const { return clip_; }
    // Kept within the image.
    void SetClip(const plat::RECT& clip);

    // Stores the text as this image's and the module's last error.
    void Fail(std::string_view text) const;
    const std::string& LastErrorText() const { return ownError_.Text(); }

  private:
    DibHeader header_{};
    std::vector<std::uint8_t> bits_;
    plat::RECT clip_;
    LastError* moduleError_;
    mutable LastError ownError_;
};

}  // namespace gk
