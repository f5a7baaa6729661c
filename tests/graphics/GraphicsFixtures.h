// Bitmap files made on the spot (well-formed or broken on purpose), patterned images and a
// headless window to present into.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gamekit/graphics/BitmapFormat.h"
#include "gamekit/graphics/DibImage.h"
#include "platform/headless/HeadlessPlatform.h"

namespace gfx_test {

struct BmpShape {
    int width = 5;
    int height = 3;
    int bitCount = 8;
    std::uint32_t clrUsed = 0;
    std::uint32_t headerSize = 40;
    // Colour entry i; by default a ramp that tells entries apart.
    std::function<gk::RgbQuad(int)> colour = [](int i) {
        return gk::RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 7), 0};
    };
    // Byte at column x of row y (from the top), padding excluded.
    std::function<std::uint8_t(int, int)> byte = [](int x, int y) {
        return static_cast<std::uint8_t>(x + 16 * y);
    };
    std::uint8_t padding = 0xEE;
};

inline int TableEntries(const BmpShape& s) {
    gk::BitmapInfoHeader info;
    info.bitCount = static_cast<std::uint16_t>(s.bitCount);
    info.clrUsed = s.clrUsed;
    return gk::ColorCount(info);
}

// Offsets of a made file, for tests that break one part of it.
struct BmpLayout {
    std::size_t tableAt, bitsAt, rowBytes, stride;
};

inline BmpLayout LayoutOf(const BmpShape& s) {
    std::size_t tableAt = 14 + s.headerSize;
    std::size_t bitsAt = tableAt + 4 * static_cast<std::size_t>(TableEntries(s));
    std::size_t rowBytes = static_cast<std::size_t>(s.width * s.bitCount / 8);
    auto stride = static_cast<std::size_t>(gk::RowStride(s.width, s.bitCount));
    return {tableAt, bitsAt, rowBytes, stride};
}

template <typename T>
void Append(std::vector<std::uint8_t>& out, const T& what, std::size_t size = sizeof(T)) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&what);
    for (std::size_t i = 0; i < size; ++i) out.push_back(i < sizeof(T) ? bytes[i] : 0);
}

inline std::vector<std::uint8_t> MakeBmp(const BmpShape& s) {
    BmpLayout l = LayoutOf(s);
    std::vector<std::uint8_t> out;
    gk::BitmapFileHeader file;
    file.size =
        static_cast<std::uint32_t>(l.bitsAt + l.stride * static_cast<std::size_t>(s.height));
    file.offBits = static_cast<std::uint32_t>(l.bitsAt);
    Append(out, file);
    gk::BitmapInfoHeader info;
    info.size = s.headerSize;
    info.width = s.width;
    info.height = s.height;
    info.bitCount = static_cast<std::uint16_t>(s.bitCount);
    info.clrUsed = s.clrUsed;
    Append(out, info, s.headerSize);
    for (int i = 0; i < TableEntries(s); ++i) Append(out, s.colour(i));
    for (int y = s.height - 1; y >= 0; --y)
        for (std::size_t i = 0; i < l.stride; ++i)
            out.push_back(i < l.rowBytes ? s.byte(static_cast<int>(i), y) : s.padding);
    return out;
}

// Overwrites a little-endian field of a made file.
template <typename T>
void Poke(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// A blank 8-bit image whose pixel (x, y) is value(x, y).
inline gk::DibImage Patterned(int width, int height,
                              const std::function<std::uint8_t(int, int)>& value) {
    gk::DibImage image;
    image.CreateBlank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *image.PixelAddress(x, y) = value(x, y);
    return image;
}

inline std::uint8_t At(const gk::DibImage& image, int x, int y) {
    return *image.PixelAddress(x, y);
}

// Glyph widths of the made font sheet; the spaces's cell is empty.
inline int MadeGlyphWidth(int code) {
    switch (code) {
        case '!':
            return 2;
        case '0':
            return 7;
        case '1':
            return 2;
        case 'A':
            return 7;
        case 'a':
            return 6;
        case '.':
            return 1;
        default:
            return 1 + code % 9;
    }
}
inline constexpr std::uint8_t kFontKey = 3;
inline constexpr std::uint8_t kInk = 250;

// A 700 × 560 sheet: the table (values 10..199) at the top left, and the font below it (or
// in other rows), each glyph solid ink at the left of its 12-pixel cell on a key-coloured
// ground.
inline gk::DibImage FontSheet(std::array<int, 3> rows = {481, 495, 509}) {
    return Patterned(700, 560, [rows](int x, int y) -> std::uint8_t {
        for (int r = 0; r < 3; ++r)
            if (y >= rows[r] && y < rows[r] + 13 && x < 12 * 32) {
                int code = 32 * (r + 1) + x / 12;
                if (code == ' ' || code > 125)
                    return kFontKey;
                return x % 12 < MadeGlyphWidth(code) ? kInk : kFontKey;
            }
        return static_cast<std::uint8_t>(10 + (x + y) % 190);
    });
}

// A headless platform with one window whose client area is w × h, painting through paint.
struct Window {
    explicit Window(int width = 640, int height = 480, std::string fileRoot = ".") {
        plat::HeadlessPlatform::Options options;
        options.fileRoot = std::move(fileRoot);
        platform = std::make_unique<plat::HeadlessPlatform>(options);
        plat::WindowClass wc;
        wc.name = "GfxTest";
        wc.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w,
                         plat::LPARAM l) -> plat::LRESULT {
            if (m == plat::WM_PAINT && paint) {
                paint();
                return 0;
            }
            if (m == plat::WM_CREATE)
                return 0;
            return platform->DefWindowProc(h, m, w, l);
        };
        platform->RegisterClass(wc);
        hwnd = platform->CreateWindow({"GfxTest", "GfxTest", plat::WS_POPUP, 0, 0, width, height});
        platform->ShowWindow(hwnd, plat::SW_SHOWNORMAL);
    }
    // Index shown at (x, y) of the client area.
    std::uint8_t Shown(int x, int y) const {
        int w = 0, h = 0;
        const auto* picture = platform->Picture(hwnd, &w, &h);
        return (*picture)[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)];
    }
    std::unique_ptr<plat::HeadlessPlatform> platform;
    plat::HWND hwnd = 0;
    std::function<void()> paint;
};

}  // namespace gfx_test
