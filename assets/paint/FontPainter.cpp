#include <algorithm>

#include "assets/paint/BitmapFont.h"

namespace paint {

namespace {

// The glyphs' pixel size: a cell's height less a row above and below.
int FontPixels(int cellHeight) {
    return cellHeight - 2;
}

// Glyphs whose widths the modules' texts were laid out for; the rest keep their own.
struct FixedWidth {
    char code;
    int width;
};
// The other digits are as wide as the zero, so amounts line up.
constexpr FixedWidth kFixedWidths[] = {{'!', 2}, {'0', 7}, {'2', 7}, {'3', 7}, {'4', 7}, {'5', 7},
                                       {'6', 7}, {'7', 7}, {'8', 7}, {'9', 7}, {'a', 6}};

// Widens by repeating the middle column, which keeps round outlines round.
art::MonoGlyph Widen(const art::MonoGlyph& g, int width) {
    if (g.width == 0 || g.width >= width)
        return g;
    art::MonoGlyph out = g;
    out.width = width;
    out.ink.assign(static_cast<std::size_t>(width * g.height), false);
    int middle = g.width / 2, extra = width - g.width;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < width; ++x) {
            int from = x <= middle ? x : std::max(middle, x - extra);
            out.ink[static_cast<std::size_t>(y * width + x)] = g.At(from, y);
        }
    return out;
}

// Drops ink-free columns at both sides, so the glyph starts at the left of its cell.
art::MonoGlyph Trimmed(const art::MonoGlyph& g) {
    auto inkIn = [&](int x) {
        for (int y = 0; y < g.height; ++y)
            if (g.At(x, y))
                return true;
        return false;
    };
    int first = 0, last = g.width - 1;
    while (first <= last && !inkIn(first)) ++first;
    while (last >= first && !inkIn(last)) --last;
    art::MonoGlyph out = g;
    out.width = std::max(0, last - first + 1);
    out.ink.assign(static_cast<std::size_t>(out.width * g.height), false);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.ink[static_cast<std::size_t>(y * out.width + x)] = g.At(first + x, y);
    return out;
}

// The narrow one: a stem with a flag at its top.
art::MonoGlyph NarrowOne(const art::MonoGlyph& natural) {
    art::MonoGlyph g;
    g.width = 2;
    g.height = natural.height;
    g.top = natural.top;
    g.ink.assign(static_cast<std::size_t>(2 * g.height), false);
    for (int y = 0; y < g.height; ++y) g.ink[static_cast<std::size_t>(2 * y + 1)] = true;
    g.ink[2] = true;  // the flag, one row below the top
    return g;
}

// The baseline row in the cell: the tallest glyph of the range starts at row 0.
int BaselineRow(const Fonts& fonts, int cellHeight) {
    int top = 0;
    for (int code = 33; code <= 125; ++code)
        top = std::max(top, fonts.sans.Mono(static_cast<char>(code), FontPixels(cellHeight)).top);
    return std::min(top, cellHeight - 3);
}

// The glyph drawn wider by FreeType until it has the width (the outline keeps its shape
// better than repeated columns); whatever is still missing is made up by Widen.
art::MonoGlyph Stretched(const Fonts& fonts, char code, int pixels, int width) {
    art::MonoGlyph best = Trimmed(fonts.sans.Mono(code, pixels));
    for (int step = 1; step <= 12 && best.width < width; ++step) {
        art::MonoGlyph wider = Trimmed(fonts.sans.Mono(code, pixels, 1.0 + 0.05 * step));
        if (wider.width > width)
            break;
        best = wider;
    }
    return Widen(best, width);
}

}  // namespace

art::MonoGlyph FontGlyph(const Fonts& fonts, char code, int cellHeight) {
    const int pixels = FontPixels(cellHeight);
    if (code == '1')
        return NarrowOne(Trimmed(fonts.sans.Mono(code, pixels)));
    for (const FixedWidth& f : kFixedWidths)
        if (f.code == code)
            return code == '!' ? Widen(Trimmed(fonts.sans.Mono(code, pixels)), f.width)
                               : Stretched(fonts, code, pixels, f.width);
    return Trimmed(fonts.sans.Mono(code, pixels));
}

void PaintFont(art::Canvas& sheet, const Fonts& fonts, const FontCells& cells) {
    const int top = cells.rows.front(), bottom = cells.rows.back() + cells.cellHeight;
    sheet.FillRect({cells.x, top, 32 * cells.cellWidth, bottom - top}, kFontKey);
    int baseline = BaselineRow(fonts, cells.cellHeight);
    for (int code = 33; code <= 125; ++code) {
        art::MonoGlyph g = FontGlyph(fonts, static_cast<char>(code), cells.cellHeight);
        int cellX = cells.x + cells.cellWidth * (code % 32);
        int cellY = cells.rows[static_cast<unsigned>(code / 32 - 1)];
        int width = std::min(g.width, cells.cellWidth);
        for (int y = 0; y < g.height; ++y) {
            int row = baseline - g.top + y;
            if (row < 0 || row >= cells.cellHeight)
                continue;
            for (int x = 0; x < width; ++x)
                if (g.At(x, y))
                    sheet.Set(cellX + x, cellY + row, kFontInk);
        }
    }
}

}  // namespace paint
