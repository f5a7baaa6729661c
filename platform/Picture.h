// An 8-bit picture and its colours, as the modules hand them to the window system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plat {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using PaletteEntries = std::array<Rgb, 256>;

// An 8-bit picture the caller owns; PresentRect copies part of it to a window.
struct IndexedPicture {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;          // bytes per row
    bool bottomUp = false;  // rows stored bottom row first, as device-independent bitmaps are
    // The first byte of row y, counted from the top.
    const std::uint8_t* Row(int y) const {
        int stored = bottomUp ? height - 1 - y : y;
        return pixels + static_cast<std::ptrdiff_t>(stored) * pitch;
    }
};

}  // namespace plat
