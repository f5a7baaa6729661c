// The Windows bitmap records as they lie in a .bmp file and in memory: little-endian,
// copied as a whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace gk {

static_assert(std::endian::native == std::endian::little, "bitmap records are little-endian");

inline constexpr std::uint16_t kBitmapSignature = 19778;  // "BM"
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kCoreHeaderSize = 12;  // the old OS/2 kind, never accepted
inline constexpr int kColorTableEntries = 256;

#pragma pack(push, 1)
struct BitmapFileHeader {
    std::uint16_t type = kBitmapSignature;
    std::uint32_t size = 0;  // of the whole file
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t offBits = 0;  // where the pixel rows start
};
#pragma pack(pop)
static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(offsetof(BitmapFileHeader, size) == 2);
static_assert(offsetof(BitmapFileHeader, offBits) == 10);

struct BitmapInfoHeader {
    std::uint32_t size = kInfoHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(offsetof(BitmapInfoHeader, width) == 4);
static_assert(offsetof(BitmapInfoHeader, height) == 8);
static_assert(offsetof(BitmapInfoHeader, bitCount) == 14);
static_assert(offsetof(BitmapInfoHeader, compression) == 16);
static_assert(offsetof(BitmapInfoHeader, clrUsed) == 32);
static_assert(offsetof(BitmapInfoHeader, clrImportant) == 36);

struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    bool operator==(const RgbQuad&) const = default;
};
static_assert(sizeof(RgbQuad) == 4);

// An image's header block: the information header with room for a full colour table.
struct DibHeader {
    BitmapInfoHeader info;
    RgbQuad colors[kColorTableEntries];
};
static_assert(sizeof(DibHeader) == 1064);
static_assert(offsetof(DibHeader, colors) == 40);

// Colours the header's table holds: colours used when set, else by depth.
inline int ColorCount(const BitmapInfoHeader& info) {
    if (info.clrUsed != 0)
        return static_cast<int>(info.clrUsed);
    switch (info.bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

// Bytes per pixel row, padded to 4.
inline std::int64_t RowStride(std::int64_t width, int bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

}  // namespace gk
