#include "gamekit/graphics/BitmapFont.h"

#include <algorithm>

namespace gk {

namespace {

int MeasureGlyph(const DibImage& sheet, int x, int y, int height, std::uint8_t key) {
    int columns = std::min(BitmapFont::kModuleCell, sheet.Width() - x);
    int rows = std::min(height, sheet.Height() - y);
    for (int column = columns - 1; column >= 0; --column)
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* p = sheet.PixelAddress(x + column, y + row);
            if (p != nullptr && *p != key)
                return column + 1;
        }
    return BitmapFont::kModuleSpaceWidth;
}

}  // namespace

BitmapFont BitmapFont::ModuleFont(const DibImage& sheet) {
    const std::uint8_t* keyPixel = sheet.PixelAddress(0, kModuleRows[0]);
    std::uint8_t key = keyPixel != nullptr ? *keyPixel : 0;
    std::array<Glyph, kGlyphCount> glyphs{};
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        Glyph& g = glyphs[static_cast<std::size_t>(code - kFirstCode)];
        g.sourceX = kModuleCell * (code % 32);
        g.sourceY = kModuleRows[code / 32 - 1];
        g.width = code == ' ' ? kModuleSpaceWidth
                              : MeasureGlyph(sheet, g.sourceX, g.sourceY, kModuleHeight, key);
    }
    return BitmapFont(sheet, kModuleHeight, MakeKey(key), glyphs);
}

const Glyph& BitmapFont::GlyphFor(char c) const {
    char drawn = HasGlyph(c) ? c : ' ';
    return glyphs_[static_cast<std::size_t>(static_cast<unsigned char>(drawn) - kFirstCode)];
}

int BitmapFont::TextWidth(std::string_view text) const {
    int widest = 0, line = 0;
    for (char c : text) {
        if (c == '\n') {
            line = 0;
            continue;
        }
        line += GlyphFor(c).width + 1;
        widest = std::max(widest, line);
    }
    return widest;
}

int BitmapFont::LineCount(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace gk
