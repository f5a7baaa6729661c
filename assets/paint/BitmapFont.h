// The modules' bitmap font: glyphs 33..125 in cells of three rows of 32, on the font key,
// one ink colour, each glyph at the left of its cell.
#pragma once

#include <array>

#include "assets/art/Canvas.h"
#include "assets/art/Typeface.h"
#include "assets/paint/Style.h"

namespace paint {

struct FontCells {
    int x;                    // left of the first cell
    std::array<int, 3> rows;  // top of each row of 32 codes, from code 32
    int cellWidth;
    int cellHeight;
};

void PaintFont(art::Canvas& sheet, const Fonts& fonts, const FontCells& cells);
// One glyph's ink as a font of that cell height carries it, column 0 at the left.
art::MonoGlyph FontGlyph(const Fonts& fonts, char code, int cellHeight);

}  // namespace paint
