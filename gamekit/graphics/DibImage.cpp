/*
 * Builds, loads and addresses bitmaps held as a header block plus bottom-up pixel rows. Both ways
 * of filling an image assemble the new header and pixels in locals and store them only after the
 * last check, so a call that returns 0 leaves the old picture and clip in place. Failures leave
 * their text through Fail. Pixel access relies on the loader having checked that the rows fit the
 * block.
 */
#include "gamekit/graphics/DibImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "gamekit/graphics/GraphicsTexts.h"

namespace gk {

namespace {

constexpr std::size_t kFileHeaderSize = sizeof(BitmapFileHeader);
constexpr std::size_t kHeadersSize = kFileHeaderSize + sizeof(BitmapInfoHeader);

// Header fields a pixel operation could not address safely.
bool Representable(const BitmapInfoHeader& info) {
    // clrUsed is capped because the colour table is copied into the fixed array in DibHeader. A
    // positive height means bottom-up rows, which PixelAddress counts on.
    return info.size >= kInfoHeaderSize && info.width > 0 && info.height > 0 &&
           info.clrUsed <= static_cast<std::uint32_t>(kColorTableEntries);
}

}  // namespace

void DibImage::Fail(std::string_view text) const {
    ownError_.Set(text);
    if (moduleError_ != nullptr)
        moduleError_->Set(text);
}

// Left and top are settled first, as they are the lower bounds for right and bottom. In an image
// 100 wide, left 120 and right 80 both become 100, an empty clip.
void DibImage::SetClip(const plat::RECT& clip) {
    clip_.left = std::clamp(clip.left, 0, Width());
    clip_.top = std::clamp(clip.top, 0, Height());
    clip_.right = std::clamp(clip.right, clip_.left, Width());
    clip_.bottom = std::clamp(clip.bottom, clip_.top, Height());
}

int DibImage::CreateBlank(int width, int height) {
    if (width <= 0 || height <= 0) {
        Fail(kDibBitsNoMemory);
        return 0;
    }
    DibHeader header{};
    header.info.width = width;
    header.info.height = height;
    header.info.bitCount = 8;
    header.info.clrUsed = kColorTableEntries;
    for (int i = 0; i < kColorTableEntries; ++i) {
        auto v = static_cast<std::uint8_t>(i);
        header.colors[i] = {v, v, v, 0};
    }
    std::int64_t size = RowStride(width, 8) * height;
    std::vector<std::uint8_t> bits;
    // A size beyond what a vector can hold throws length_error instead of bad_alloc; both end as
    // the same failure.
    try {
        bits.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        Fail(kDibBitsNoMemory);
        return 0;
    } catch (const std::length_error&) {
        Fail(kDibBitsNoMemory);
        return 0;
    }
    header.info.sizeImage = static_cast<std::uint32_t>(size);
    header_ = header;
    bits_ = std::move(bits);
    clip_ = {0, 0, width, height};
    return 1;
}

int DibImage::Load(plat::Files& files, std::string_view path) {
    auto content = files.Read(path);
    if (!content) {
        Fail(kDibOpenFailed);
        return 0;
    }
    return LoadFromBytes(*content);
}

int DibImage::LoadFromBytes(std::span<const std::uint8_t> file) {
    if (file.size() < kHeadersSize) {
        Fail(kDibFileHeaderShort);
        return 0;
    }
    // Copied out with memcpy, since the file bytes need not be aligned for the header types.
    BitmapFileHeader fileHeader;
    std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
    DibHeader header{};
    std::memcpy(&header.info, file.data() + kFileHeaderSize, sizeof header.info);
    if (fileHeader.type != kBitmapSignature || header.info.size == kCoreHeaderSize ||
        !Representable(header.info)) {
        Fail(kDibNotBitmap);
        return 0;
    }

    // The colour table follows the information header, whatever its version.
    std::size_t tableAt = kFileHeaderSize + header.info.size;
    std::size_t tableSize = static_cast<std::size_t>(gk::ColorCount(header.info)) * sizeof(RgbQuad);
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (tableAt > file.size() || file.size() - tableAt < tableSize) {
        Fail(kDibColorTableShort);
        return 0;
    }
    std::memcpy(header.colors, file.data() + tableAt, tableSize);

    // The pixel block runs from the pixel offset to the file size the header gives; it
    // must hold every row the header describes, so that no pixel lies outside it.
    std::int64_t blockSize =
        static_cast<std::int64_t>(fileHeader.size) - static_cast<std::int64_t>(fileHeader.offBits);
    std::int64_t rowsSize =
        RowStride(header.info.width, header.info.bitCount) * std::int64_t{header.info.height};
    // For a 100 by 100 8-bit image with size 11078 and offBits 1078, the block is 10000 bytes and
    // the rows need 10000, so it passes; one byte less fails.
    if (blockSize <= 0 || blockSize < rowsSize || fileHeader.offBits > file.size() ||
        static_cast<std::int64_t>(file.size() - fileHeader.offBits) < blockSize) {
        Fail(kDibBitsShort);
        return 0;
    }
    std::vector<std::uint8_t> bits;
    try {
        auto from = file.begin() + fileHeader.offBits;
        bits.assign(from, from + blockSize);
    } catch (const std::bad_alloc&) {
        Fail(kDibBitsNoMemory);
        return 0;
    }

    header_ = header;
    bits_ = std::move(bits);
    clip_ = {0, 0, Width(), Height()};
    return 1;
}

const std::uint8_t* DibImage::PixelAddress(int x, int y) const {
    if (!Is8Bit()) {
        Fail(kDibNot256Colors);
        return nullptr;
    }
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        Fail(kDibPointOutOfRange);
        return nullptr;
    }
    // Rows are stored bottom first: with height 100 and stride 100, point (3, 0) lies at 99 * 100
    // + 3 = 9903.
    return bits_.data() + static_cast<std::size_t>(Height() - y - 1) * Stride() + x;
}

// Reuses the const version's checks; casting const away is allowed because this object is not
// const.
std::uint8_t* DibImage::PixelAddress(int x, int y) {
    return const_cast<std::uint8_t*>(std::as_const(*this).PixelAddress(x, y));
}

}  // namespace gk
