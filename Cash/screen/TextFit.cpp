/*
 * Cuts a text to the pixels of a box or a line, measuring with the font's own glyph widths.
 * FitToBox splits at the newlines, lets BreakLine wrap each piece, then joins as many lines as the
 * height holds; FitToLine keeps what fits of the first line. The pieces are views into the
 * caller's text until the result is built.
 */
#include "Cash/screen/TextFit.h"

#include <algorithm>
#include <vector>

namespace cash {

namespace {

// How many of the line's characters fit in width.
std::size_t FittingPrefix(std::string_view line, const gk::BitmapFont& font, int width) {
    int used = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        used += font.GlyphFor(line[i]).width + 1;
        if (used > width)
            return i;
    }
    return line.size();
}

// Breaks one line of the text into the lines it needs.
void BreakLine(std::string_view line, const gk::BitmapFont& font, int width,
               std::vector<std::string_view>& out) {
    while (font.TextWidth(line) > width) {
        const std::size_t fits = std::max<std::size_t>(1, FittingPrefix(line, font, width));
        // One character past the fitting part is searched too, so a space right there still ends a
        // full line. A space at position 0 would give an empty line and is not used; fits is at
        // least 1, so each turn shortens the line.
        const std::size_t space = line.substr(0, fits + 1).find_last_of(' ');
        if (space != std::string_view::npos && space > 0) {
            out.push_back(line.substr(0, space));
            line.remove_prefix(space + 1);
        } else {
            out.push_back(line.substr(0, fits));
            line.remove_prefix(fits);
        }
    }
    out.push_back(line);
}

}  // namespace

std::string FitToBox(std::string_view text, const gk::BitmapFont& font, int width, int height) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        BreakLine(text.substr(start, end == std::string_view::npos ? end : end - start), font,
                  width, lines);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    const int step = font.Height() - 2;
    // With font height 13 and height 68 the step is 11, so (68 - 13) / 11 + 1 = 6 lines fit; below
    // 13 none does.
    const auto room = static_cast<std::size_t>(
        height < font.Height() ? 0 : (height - font.Height()) / std::max(step, 1) + 1);
    std::string out;
    for (std::size_t i = 0; i < std::min(lines.size(), room); ++i) {
        if (i > 0)
            out += '\n';
        out += lines[i];
    }
    return out;
}

std::string FitToLine(std::string_view text, const gk::BitmapFont& font, int width) {
    const std::string_view line = text.substr(0, text.find('\n'));
    return std::string(line.substr(0, FittingPrefix(line, font, width)));
}

}  // namespace cash
