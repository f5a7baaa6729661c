// Reading the cashier's screen back: the generated sheet as the module loads it, and texts
// found where they should be, pixel for pixel, in the text colour over what lies behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Cash/screen/ScreenLayout.h"
#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/ModuleGraphics.h"

namespace cashtest {

namespace L = cash::layout;

inline std::vector<std::uint8_t> ReadDataFile(const std::string& name) {
    std::ifstream in(std::string(CASINO_DATA_DIR) + "/games/Cash/res/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// res\Data.bmp loaded, its palette made and the sheet remapped, the screen on it.
inline void LoadGeneratedSheet(gk::ModuleGraphics& g) {
    ASSERT_EQ(g.data.LoadFromBytes(ReadDataFile("Data.bmp")), 1);
    ASSERT_EQ(g.palette.Create(g.data), 1);
    ASSERT_EQ(gk::Remap(g.data, g.palette), 1);
    ASSERT_EQ(g.screen.Init(g.data, L::kScreen.width, L::kScreen.height), 1);
}

// A picture's pixel value at (x, y).
using Pixels = std::function<int(int, int)>;

inline Pixels Of(const gk::DibImage& image, int dx = 0, int dy = 0) {
    return [&image, dx, dy](int x, int y) {
        const std::uint8_t* p = image.PixelAddress(x + dx, y + dy);
        return p != nullptr ? int{*p} : -1;
    };
}

struct TextCheck {
    int wrong = 0;  // pixels of the box that are neither the text's ink nor the background
    int inked = 0;  // pixels of the text's glyphs
};

// The box as it should be with the text (lines a font height - 2 apart) drawn from (x, y)
// in ink over the background, against the picture.
inline TextCheck CheckText(const Pixels& picture, const Pixels& background,
                           const gk::BitmapFont& font, int ink, std::string_view text, int x, int y,
                           L::Rect box) {
    std::vector<bool> glyph(static_cast<std::size_t>(box.width * box.height), false);
    const gk::DibImage& sheet = *font.Sheet();
    const int key = font.Key() & 0xFF;
    int penX = x, penY = y;
    TextCheck check;
    for (char c : text) {
        if (c == '\n') {
            penX = x;
            penY += font.Height() - 2;
            continue;
        }
        const gk::Glyph& g = font.GlyphFor(c);
        for (int j = 0; j < font.Height(); ++j)
            for (int i = 0; i < g.width; ++i) {
                const int bx = penX + i - box.x, by = penY + j - box.y;
                if (*sheet.PixelAddress(g.sourceX + i, g.sourceY + j) == key || bx < 0 || by < 0 ||
                    bx >= box.width || by >= box.height)
                    continue;
                glyph[static_cast<std::size_t>(by * box.width + bx)] = true;
                ++check.inked;
            }
        penX += g.width + 1;
    }
    for (int by = 0; by < box.height; ++by)
        for (int bx = 0; bx < box.width; ++bx) {
            const int px = box.x + bx, py = box.y + by;
            const int want =
                glyph[static_cast<std::size_t>(by * box.width + bx)] ? ink : background(px, py);
            check.wrong += picture(px, py) != want;
        }
    return check;
}

// Pixels of the rectangle that differ from the source rectangle of the other picture.
inline int Differing(const Pixels& picture, L::Rect at, const Pixels& source, L::Point from) {
    int n = 0;
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x)
            n += picture(at.x + x, at.y + y) != source(from.x + x, from.y + y);
    return n;
}

inline L::Rect Area(const L::ButtonPlace& b) {
    return {b.place.x, b.place.y, b.size.width, b.size.height};
}

}  // namespace cashtest
