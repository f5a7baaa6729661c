/*
 * Paints the machine's pay-table board in one of two states, lit or unlit, with the same layout
 * and text. Glass comes first, then the grid lines, then hand names and coin amounts on top. The
 * lit picture holds every row and column lit at once. OwnSpan decides which pixel rows belong to
 * one hand alone, and both the lighting and the text baseline follow from it.
 */
#include <algorithm>
#include <string>

#include "VP/rules/PayTable.h"
#include "assets/vp/VpArt.h"

namespace vpart {

namespace {

namespace L = vp::layout;
using paint::Rgb;

constexpr Rgb kGlass{14, 24, 92};
constexpr Rgb kGlassLit{168, 18, 30};
constexpr Rgb kPrint{250, 214, 70};
constexpr Rgb kPrintLit{255, 250, 190};
constexpr Rgb kGrid{90, 110, 200};

// The rows of a row element that no other row shares: only they change when it lights, so
// lighting one row never shows on its neighbours.
std::pair<int, int> OwnSpan(int code) {
    const auto& r = L::kBoardRows[static_cast<unsigned>(code - 1)];
    int top = r.y, bottom = r.y + r.height;  // [top, bottom)
    for (int other = 1; other <= 9; ++other) {
        if (other == code)
            continue;
        const auto& o = L::kBoardRows[static_cast<unsigned>(other - 1)];
        // With rows at 0, 15 and 30, each 16 high, the middle one keeps [16, 30): the row above
        // pushes its top down to 16 and the row below pulls its bottom up to 30.
        if (o.y < top && o.y + o.height > top)
            top = o.y + o.height;
        // Compared with r.y, not top, because top may already have moved.
        if (o.y > r.y && o.y < bottom)
            bottom = o.y;
    }
    return {top, bottom};
}

// Centres on the row's own span, so [16, 30) gives 27; the 4 drops the baseline below the middle.
int Baseline(int code) {
    auto [top, bottom] = OwnSpan(code);
    return (top + bottom) / 2 + 4;
}

void Glass(art::Canvas& b, const art::Rect& r, Rgb base) {
    for (int y = r.y; y < r.y + r.height; ++y) {
        // The shade depends on the position in the whole board, not in the rectangle, so strips
        // painted separately continue one gradient, from 1.15 at the top to about 0.8 at the
        // bottom.
        double t = static_cast<double>(y) / L::kBoard.height;
        b.FillRect({r.x, y, r.width, 1}, art::Scale(base, 1.15 - 0.35 * t));
    }
}

std::string Coins(double coins) {
    return std::to_string(static_cast<long long>(coins));
}

}  // namespace

art::Canvas PaintBoard(const Fonts& fonts, bool lit) {
    art::Canvas b(L::kBoard.width, L::kBoard.height);
    Glass(b, {0, 0, L::kBoard.width, L::kBoard.height}, kGlass);
    if (lit)
        for (const auto& c : L::kBoardColumns) Glass(b, {c.x, c.y, c.width, c.height}, kGlassLit);
    // Lines between the columns, in the gaps the column elements leave.
    for (std::size_t i = 0; i + 1 < L::kBoardColumns.size(); ++i) {
        const auto& c = L::kBoardColumns[i];
        b.FillRect({c.x + c.width, 0, L::kBoardColumns[i + 1].x - c.x - c.width, L::kBoard.height},
                   kGrid);
    }
    b.FillRect({L::kBoardColumns[0].x - 1, 0, 1, L::kBoard.height}, kGrid);
    for (int code = 1; code <= 9; ++code) {
        const auto& row = L::kBoardRows[static_cast<unsigned>(code - 1)];
        auto [top, bottom] = OwnSpan(code);
        if (lit)
            Glass(b, {row.x, top, row.width, bottom - top}, kGlassLit);
        const char* name = L::kHandNames[static_cast<unsigned>(code - 1)];
        // Long names shrink a point at a time until they fit; 6 is the floor, even if the name is
        // still too wide.
        int size = 9;
        while (size > 6 && fonts.sansBold.Measure(name, size) > row.width - 6) --size;
        fonts.sansBold.Draw(b, name, 4, Baseline(code), size, lit ? kPrintLit : kPrint);
        for (int coins = 1; coins <= vp::kMaxCoins; ++coins) {
            const auto& c = L::kBoardColumns[static_cast<unsigned>(coins - 1)];
            std::string text = Coins(vp::PayTableEntry(coins, code));
            // The five-coin royal is the machine's jackpot: it stands out.
            bool jackpot = code == vp::kRoyalFlush && coins == vp::kMaxCoins;
            fonts.sansBold.DrawCentred(b, text, c.x + c.width / 2.0, Baseline(code),
                                       jackpot ? 10 : 9,
                                       lit ? kPrintLit : (jackpot ? Rgb{255, 120, 90} : kPrint));
        }
    }
    return b;
}

}  // namespace vpart
