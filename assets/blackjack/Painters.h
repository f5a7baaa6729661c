// The painters of the Black Jack picture sheet, each drawing one kind of sprite at the
// place the table layout gives it.
#pragma once

#include <vector>

#include "art/Canvas.h"
#include "blackjack/Style.h"

namespace bjart {

// The modules' font: glyphs 32..125 in their cells, on the font key.
void PaintFont(art::Canvas& sheet, const Fonts& fonts);
// One glyph's ink as the font carries it, column 0 at the left of its cell.
art::MonoGlyph FontGlyph(const Fonts& fonts, char code);

void PaintTable(art::Canvas& sheet, const Fonts& fonts);
// suit 0..3 as the cards number them, value 1 (ace) .. 13 (king).
void PaintCard(art::Canvas& sheet, const Fonts& fonts, int suit, int value, int x, int y);
void PaintCardBack(art::Canvas& sheet, int x, int y);
// chip 0..5: $1, $5, $25, $100, $500, the half dollar.
void PaintChip(art::Canvas& sheet, const Fonts& fonts, int chip, int x, int y);
void PaintMarker(art::Canvas& sheet, int frame, int x, int y);
void PaintLabelStrip(art::Canvas& sheet, int x, int y, int width, int height);
// The dark field behind text the modules write on the table.
void PaintTextField(art::Canvas& sheet, const art::Rect& r);

// A game button (53 × 42 picture, opaque) up or pressed.
void PaintGameButton(art::Canvas& sheet, const Fonts& fonts, const char* caption, int x, int y,
                     bool pressed);
// Options, Help and Exit (35 × 43, keyed); the key outside only on the sheet's own
// pictures, not on the table where the normal look lies on the felt.
enum class RoundButton { kOptions, kHelp, kExit };
void PaintRoundButton(art::Canvas& sheet, const Fonts& fonts, RoundButton which, int x, int y,
                      bool pressed, bool keyed);

// Every sprite and the table: the whole sheet in true colour.
art::Canvas PaintSheet(const Fonts& fonts);

// The hit map: one id per 2 × 2 table pixels, top row first.
std::vector<std::uint8_t> BuildHitMap();

}  // namespace bjart
