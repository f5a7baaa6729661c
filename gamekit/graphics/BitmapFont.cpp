/*
 * Cuts a proportional font out of a picture sheet and measures text with it. FromSheet takes the
 * key colour, finds each code's cell and lets MeasureGlyph work out its width. The font keeps a
 * pointer to the sheet, which must outlive it.
 */
#include "gamekit/graphics/BitmapFont.h"

#include <algorithm>

namespace gk {

namespace {

int MeasureGlyph(const DibImage& sheet, int x, int y, const FontCells& cells, std::uint8_t key) {
    // Cells are cut at the sheet's edge; one wholly outside has no columns or rows left and gets
    // the space's width.
    int columns = std::min(cells.cellWidth, sheet.Width() - x);
    int rows = std::min(cells.height, sheet.Height() - y);
    // Searching from the right, the first pixel not of the key colour settles the width: column 6
    // gives 7.
    for (int column = columns - 1; column >= 0; --column)
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* p = sheet.PixelAddress(x + column, y + row);
            if (p != nullptr && *p != key)
                return column + 1;
        }
    return cells.spaceWidth;
}

}  // namespace

BitmapFont BitmapFont::FromSheet(const DibImage& sheet, const FontCells& cells) {
    const std::uint8_t* keyPixel = sheet.PixelAddress(cells.keyX, cells.keyY);
    std::uint8_t key = keyPixel != nullptr ? *keyPixel : 0;
    std::array<Glyph, kGlyphCount> glyphs{};
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        Glyph& g = glyphs[static_cast<std::size_t>(code - kFirstCode)];
        g.sourceX = cells.cellWidth * (code % 32);
        // For "A", code 65, the cell is 65 % 32 = 1 in row 65 / 32 - 1 = 1.
        g.sourceY = cells.rows[static_cast<std::size_t>(code / 32 - 1)];
        g.width =
            code == ' ' ? cells.spaceWidth : MeasureGlyph(sheet, g.sourceX, g.sourceY, cells, key);
    }
    return BitmapFont(sheet, cells.height, MakeKey(key), glyphs);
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
        // The extra pixel follows the last character too: widths 5 and 7 measure 14.
        line += GlyphFor(c).width + 1;
        widest = std::max(widest, line);
    }
    return widest;
}

int BitmapFont::LineCount(std::string_view text) {
    // Empty text is one line, and a final line feed adds an empty one.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace gk
