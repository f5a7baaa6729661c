// A proportional font of glyphs cut from the picture sheet, one per character code 32
// (space) to 125 ("}"); other codes count and draw as a space.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/DibImage.h"

namespace gk {

struct Glyph {
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
};

// Where a sheet keeps a font: codes 32..125 in three rows of 32 cells, from code 32, each
// glyph at the left of its cell on the key colour found at the key pixel.
struct FontCells {
    std::array<int, 3> rows;
    int cellWidth;
    int height;
    int keyX;
    int keyY;
    int spaceWidth;
};

class BitmapFont {
  public:
    static constexpr int kFirstCode = 32;
    static constexpr int kLastCode = 125;
    static constexpr int kGlyphCount = kLastCode - kFirstCode + 1;

    // The table games' font: 13 high, glyphs on a 12-pixel grid in three rows of the sheet,
    // the key at the space's cell.
    static constexpr int kModuleHeight = 13;
    static constexpr int kModuleCell = 12;
    static constexpr int kModuleSpaceWidth = 5;
    static constexpr FontCells kModuleCells{{481, 495, 509},  kModuleCell, kModuleHeight, 0, 481,
                                            kModuleSpaceWidth};

    BitmapFont() = default;
    BitmapFont(const DibImage& sheet, int height, int key,
               const std::array<Glyph, kGlyphCount>& glyphs)
        : sheet_(&sheet), height_(height), key_(key), glyphs_(glyphs) {}

    // A font from the remapped sheet. Each glyph's width reaches to the last column of its
    // cell with a pixel not of the key colour (an empty cell is as wide as a space).
    static BitmapFont FromSheet(const DibImage& sheet, const FontCells& cells);
    static BitmapFont ModuleFont(const DibImage& sheet) { return FromSheet(sheet, kModuleCells); }

    // The same glyphs drawn in one colour of the palette instead of their own.
    BitmapFont InInk(std::uint8_t ink) const {
        BitmapFont inked = *this;
        inked.ink_ = ink;
        return inked;
    }
    std::optional<std::uint8_t> Ink() const { return ink_; }

    const DibImage* Sheet() const { return sheet_; }
    int Height() const { return height_; }
    int Key() const { return key_; }
    // The glyph drawn for a character: its own for 32..125, else the space.
    const Glyph& GlyphFor(char c) const;
    static bool HasGlyph(char c) {
        auto code = static_cast<unsigned char>(c);
        return code >= kFirstCode && code <= kLastCode;
    }
    // The widest line: glyph width + 1 per character; a line feed starts a new line.
    int TextWidth(std::string_view text) const;
    // Lines of the text (a line feed starts another).
    static int LineCount(std::string_view text);

  private:
    const DibImage* sheet_ = nullptr;
    int height_ = kModuleHeight;
    int key_ = kOpaque;
    std::array<Glyph, kGlyphCount> glyphs_{};
    std::optional<std::uint8_t> ink_;
};

}  // namespace gk
