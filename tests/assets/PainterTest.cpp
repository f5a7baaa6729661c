// The shared painters at sizes and places other than Black Jack's, as the next modules will
// use them: each paints inside its rectangle and nowhere else, and a scaled look is still
// the look.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/paint/BitmapFont.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Chips.h"
#include "assets/paint/Fields.h"
#include "assets/paint/HitMap.h"
#include "assets/paint/Icons.h"
#include "assets/paint/Marker.h"

namespace {

using art::Canvas;
using art::Rect;
using art::Rgb;

// The sheet's starting colour. A pixel outside the rectangle that no longer has exactly this value
// counts as painted.
constexpr Rgb kUntouched{1, 2, 3};

// The fonts are loaded on the first call and then shared. Being static, they outlive Cases, whose
// returned lambdas still refer to them.
const paint::Fonts& TheFonts() {
    static const paint::Fonts fonts(CASINO_FONT_DIR);
    return fonts;
}

// The right and bottom edges are exclusive: with x 10 and width 5, the columns 10 to 14 are
// inside.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// One painter call to try. The rectangle is both what the painter is given and what the test
// allows to change, so the two cannot disagree.
struct PaintCase {
    std::string name;
    Rect at;
    bool keyed;           // keyed outside its shape: the corners are the sprite key
    std::size_t colours;  // at least
    std::function<void(Canvas&, const Rect&)> paint;
};

// The rectangles lie away from the origin, so a painter that ignored its x or y would mark pixels
// outside. A new case has to fit on the 480 x 300 sheet of the test, because its corners are read
// back from there.
std::vector<PaintCase> Cases() {
    const paint::Fonts& f = TheFonts();
    return {
        {"ace of spades 71x96",
         {13, 9, 71, 96},
         true,
         3,
         [&f](Canvas& c, const Rect& r) { paint::PaintCard(c, f, 0, 1, r); }},
        {"king of hearts 106x146",
         {101, 7, 106, 146},
         true,
         3,
         [&f](Canvas& c, const Rect& r) { paint::PaintCard(c, f, 1, 13, r); }},
        {"seven of diamonds 40x55",
         {3, 150, 40, 55},
         true,
         3,
         [&f](Canvas& c, const Rect& r) { paint::PaintCard(c, f, 3, 7, r); }},
        {"card back 80x110",
         {230, 20, 80, 110},
         true,
         3,
         [](Canvas& c, const Rect& r) { paint::PaintCardBack(c, r); }},
        {"$25 chip 48x36",
         {50, 170, 48, 36},
         true,
         3,
         [&f](Canvas& c, const Rect& r) { paint::PaintChip(c, f, 2500, r); }},
        {"half dollar chip 20x15",
         {120, 180, 20, 15},
         true,
         3,
         [&f](Canvas& c, const Rect& r) { paint::PaintChip(c, f, 50, r); }},
        {"game button 80x30",
         {330, 15, 80, 30},
         false,
         3,
         [&f](Canvas& c, const Rect& r) { paint::PaintGameButton(c, f, "New game", r, true); }},
        {"round button 52x64",
         {330, 60, 52, 64},
         true,
         3,
         [&f](Canvas& c, const Rect& r) {
             paint::PaintRoundButton(c, f, paint::RoundButton::kOptions, r, false, true);
         }},
        {"marker 30x30",
         {400, 60, 30, 30},
         true,
         3,
         [](Canvas& c, const Rect& r) { paint::PaintMarker(c, 3, 12, r); }},
        {"text field 120x20",
         {230, 150, 120, 20},
         false,
         3,
         [](Canvas& c, const Rect& r) { paint::PaintTextField(c, r); }},
        {"label strip 90x18",
         {360, 150, 90, 18},
         false,
         3,
         [](Canvas& c, const Rect& r) { paint::PaintLabelStrip(c, r); }},
        {"font in 14x16 cells",
         {10, 220, 32 * 14, 3 * 18 - 2},
         false,
         2,
         [&f](Canvas& c, const Rect& r) {
             // Rows are 16 high and start 18 apart, which leaves gaps of 2. The case's rectangle
             // is therefore 3 * 18 - 2 = 52 high, with no gap below the last row, and 32 * 14 =
             // 448 wide.
             paint::PaintFont(c, f, {r.x, {r.y, r.y + 18, r.y + 36}, 14, 16});
         }},
    };
}

TEST(Painters, PaintInsideTheirRectangleAndNowhereElse) {
    for (const PaintCase& pc : Cases()) {
        SCOPED_TRACE(pc.name);
        // Every case starts on a fresh sheet, so one painter's marks cannot be blamed on the next.
        Canvas sheet(480, 300, kUntouched);
        pc.paint(sheet, pc.at);
        std::set<std::uint32_t> colours;
        int outside = 0;
        for (int y = 0; y < sheet.Height(); ++y)
            for (int x = 0; x < sheet.Width(); ++x) {
                Rgb c = sheet.At(x, y);
                // Outside the rectangle each changed pixel adds one; inside, the colours are
                // packed into single numbers so that the set counts the distinct ones.
                if (!Inside(pc.at, x, y))
                    outside += !(c == kUntouched);
                else
                    colours.insert(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
            }
        EXPECT_EQ(outside, 0) << "pixels painted outside the rectangle";
        EXPECT_GE(colours.size(), pc.colours) << "blank or flat";
        const Rect& r = pc.at;
        // A shape that does not fill its rectangle must leave the key in two opposite corners. The
        // look at the centre rules out a painter that filled the whole rectangle with the key.
        if (pc.keyed) {
            EXPECT_EQ(sheet.At(r.x, r.y), paint::kSpriteKey);
            EXPECT_EQ(sheet.At(r.x + r.width - 1, r.y + r.height - 1), paint::kSpriteKey);
            EXPECT_FALSE(sheet.At(r.x + r.width / 2, r.y + r.height / 2) == paint::kSpriteKey);
        }
    }
}

// The mean difference per channel between a picture at the design size and one at twice it,
// reduced by averaging each 2 x 2 block.
double DifferenceAtTwiceTheSize(const std::function<void(Canvas&, const Rect&)>& paint,
                                const std::function<void(Canvas&, const Rect&)>& other, int w,
                                int h) {
    Canvas small(w, h), large(2 * w, 2 * h);
    paint(small, {0, 0, w, h});
    other(large, {0, 0, 2 * w, 2 * h});
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Works on one colour channel, chosen by pick, in floating point so that the average
            // is not rounded: a block of 10, 10, 20 and 20 averages 15, and against a small pixel
            // of 12 it differs by 3.
            auto channel = [&](auto pick) {
                double block = pick(large.At(2 * x, 2 * y)) + pick(large.At(2 * x + 1, 2 * y)) +
                               pick(large.At(2 * x, 2 * y + 1)) +
                               pick(large.At(2 * x + 1, 2 * y + 1));
                return std::abs(block / 4 - pick(small.At(x, y)));
            };
            sum += channel([](Rgb c) { return static_cast<double>(c.r); }) +
                   channel([](Rgb c) { return static_cast<double>(c.g); }) +
                   channel([](Rgb c) { return static_cast<double>(c.b); });
        }
    // Dividing by pixels and channels puts the result on the 0 to 255 scale of a channel, whatever
    // the size of the picture.
    return sum / (3.0 * w * h);
}

TEST(Painters, AtTwiceTheSizeACardIsTheSameCardAndNotAnother) {
    const paint::Fonts& f = TheFonts();
    struct Card {
        int suit, value;
    };
    for (Card card : {Card{0, 1}, Card{2, 5}, Card{1, 12}}) {
        SCOPED_TRACE(std::to_string(card.suit) + "/" + std::to_string(card.value));
        auto same = [&](Canvas& c, const Rect& r) {
            paint::PaintCard(c, f, card.suit, card.value, r);
        };
        // Keeps the suit and changes only the value, to 5, or to 6 where the right card is itself
        // a 5.
        auto another = [&](Canvas& c, const Rect& r) {
            paint::PaintCard(c, f, card.suit, card.value == 5 ? 6 : 5, r);
        };
        double alike = DifferenceAtTwiceTheSize(same, same, 53, 73);
        double unlike = DifferenceAtTwiceTheSize(same, another, 53, 73);
        // Edges fall differently at another size, so a small difference is allowed. The second
        // check shows that the measure can tell cards apart at all: the wrong card must differ
        // more than twice as much as the right one.
        EXPECT_LT(alike, 8.0);
        EXPECT_GT(unlike, 2 * alike);
    }
}

// The exception alone is not enough. A painter has to check its arguments before its first stroke,
// because the sheet must come out unchanged as well.
TEST(Painters, BadArgumentsAreRefusedAndPaintNothing) {
    const paint::Fonts& f = TheFonts();
    struct Bad {
        const char* name;
        std::function<void(Canvas&)> paint;
    };
    const Bad cases[] = {
        {"chip of 20 dollars",
         [&f](Canvas& c) {
             // Amounts are in cents, so this is 20 dollars, a value without a chip; 2500 and 50
             // are accepted in the cases above.
             paint::PaintChip(c, f, 2000, {0, 0, 32, 24});
         }},
        {"suit 4",
         [&f](Canvas& c) {
             // Suits count from 0, which makes 3 the last one.
             paint::PaintCard(c, f, 4, 1, {0, 0, 53, 73});
         }},
        {"value 0",
         [&f](Canvas& c) {
             // This case and the next lie just outside the two ends of the range of values, 1 to
             // 13.
             paint::PaintCard(c, f, 0, 0, {0, 0, 53, 73});
         }},
        {"value 14",
         [&f](Canvas& c) {
             paint::PaintCard(c, f, 0, 14, {0, 0, 53, 73});
         }},
        {"card of no width",
         [&f](Canvas& c) {
             paint::PaintCard(c, f, 0, 1, {0, 0, 0, 73});
         }},
        {"back of negative height",
         [](Canvas& c) {
             paint::PaintCardBack(c, {0, 0, 53, -1});
         }},
        {"marker frame past the last",
         [](Canvas& c) {
             // Frames count from 0, so with 8 of them the last is 7 and 8 is the first one
             // refused.
             paint::PaintMarker(c, 8, 8, {0, 0, 19, 19});
         }},
        {"marker of no frames",
         [](Canvas& c) {
             paint::PaintMarker(c, 0, 0, {0, 0, 19, 19});
         }},
        {"tiny game button",
         [&f](Canvas& c) {
             // The rectangle is not empty, yet a width of 6 is refused: a game button has a
             // minimum size above zero.
             paint::PaintGameButton(c, f, "Deal", {0, 0, 6, 42}, false);
         }},
        {"round button of no height",
         [&f](Canvas& c) {
             paint::PaintRoundButton(c, f, paint::RoundButton::kHelp, {0, 0, 35, 0}, false, true);
         }},
    };
    for (const Bad& bad : cases) {
        Canvas sheet(60, 80, kUntouched);
        EXPECT_THROW(bad.paint(sheet), std::invalid_argument) << bad.name;
        // Comparing the whole sheet with a fresh one also catches a painter that drew something
        // and then threw.
        EXPECT_EQ(sheet.Pixels(), Canvas(60, 80, kUntouched).Pixels()) << bad.name;
    }
    // These painters return a picture of their own instead of drawing on a canvas, so the
    // exception is all there is to check. Zero and negative sizes are both tried.
    EXPECT_THROW(paint::PaintCursor(0), std::invalid_argument);
    EXPECT_THROW(paint::PaintIcon(-4), std::invalid_argument);
    EXPECT_THROW(paint::PaintPokerIcon(0), std::invalid_argument);
    EXPECT_THROW(paint::PaintMachineIcon(-1), std::invalid_argument);
    EXPECT_THROW(paint::PaintCashierIcon(0), std::invalid_argument);
}

// Each table's card in the lobby has its own icon, with a clear margin all round.
TEST(Icon, EachKindIsItsOwnAndStaysInsideItsSquare) {
    for (int size : {32, 64, 128}) {
        const paint::Picture ace = paint::PaintIcon(size), poker = paint::PaintPokerIcon(size);
        const paint::Picture machine = paint::PaintMachineIcon(size);
        const paint::Picture cashier = paint::PaintCashierIcon(size);
        ASSERT_EQ(poker.pixels.size(), static_cast<std::size_t>(size * size));
        int differing = 0, machineDiffers = 0, cashierDiffers = 0, edge = 0, inked = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const auto i = static_cast<std::size_t>(y * size + x);
                // The poker icon is compared with the ace by alpha, so its outline has to differ,
                // not just its colours. The other two are compared by a single colour channel.
                differing += ace.pixels[i].a != poker.pixels[i].a ? 1 : 0;
                machineDiffers += machine.pixels[i].r != ace.pixels[i].r ? 1 : 0;
                cashierDiffers += cashier.pixels[i].g != ace.pixels[i].g ? 1 : 0;
                inked += poker.pixels[i].a > 0 ? 1 : 0;
                if (x == 0 || y == 0 || x == size - 1)
                    edge += poker.pixels[i].a > 0 ? 1 : 0;
            }
        }
        // The limits grow with the area: at size 32 there are 1024 pixels, so more than 102 must
        // differ here and more than 256 in the checks for a quarter.
        EXPECT_GT(differing, size * size / 10) << size;
        EXPECT_GT(machineDiffers, size * size / 4) << size;
        EXPECT_GT(cashierDiffers, size * size / 4) << size;
        EXPECT_GT(inked, size * size / 4) << size;
        EXPECT_EQ(edge, 0) << size;
    }
}

TEST(Cursor, TheHotSpotIsOnTheFingerTipAtEverySize) {
    for (int size : {32, 48, 64}) {
        paint::Cursor cursor = paint::PaintCursor(size);
        ASSERT_EQ(cursor.picture.width, size);
        ASSERT_EQ(cursor.picture.pixels.size(), static_cast<std::size_t>(size * size));
        // Pixels are stored row by row from the top, so (x, y) is at y * size + x.
        auto alpha = [&](int x, int y) {
            return cursor.picture.pixels[static_cast<std::size_t>(y * size + x)].a;
        };
        // The hot spot must fall on a visible pixel. The clear corner checked next shows that this
        // is not met simply by a picture that is opaque everywhere.
        EXPECT_GT(alpha(cursor.hotX, cursor.hotY), 0) << size;
        EXPECT_EQ(alpha(size - 1, 0), 0) << size;
    }
}

// A 12 x 8 map of 3-pixel cells: a box, an oval over part of it, one area past the edge.
TEST(HitMap, AreasCoverTheirCellsInOrderAndAreCutAtTheEdge) {
    const paint::HitMapSize size{12, 8, 3};
    // Rectangles are in table pixels, and cell (u, v) stands for the pixel (3u, 3v). The map
    // covers 36 x 24 table pixels. Areas are painted in list order, so the oval replaces the box's
    // id in the cells they share.
    std::vector<std::uint8_t> map = paint::PaintHitMap(
        size,
        {{1, {0, 0, 18, 12}, false}, {2, {9, 3, 18, 18}, true}, {3, {30, 18, 30, 30}, false}});
    ASSERT_EQ(map.size(), 96u);
    auto at = [&](int u, int v) { return map[static_cast<std::size_t>(v * 12 + u)]; };
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(1, 1), 1);   // table pixel (3, 3): in the box, left of the oval
    EXPECT_EQ(at(6, 0), 0);   // (18, 0): just past the box
    EXPECT_EQ(at(6, 4), 2);   // (18, 12): the oval's centre
    EXPECT_EQ(at(3, 1), 1);   // (9, 3): the oval's box corner stays the box's
    // This cell is pixel (33, 21). Its area reaches to (60, 48), far past the table, and has to be
    // cut without writing outside the map.
    EXPECT_EQ(at(11, 7), 3);  // the last cell, of the area past the edge
    // Pixel (27, 15) is just past the oval's right edge, 9 + 18 = 27, and short of the last area,
    // which starts at (30, 18).
    EXPECT_EQ(at(9, 5), 0);
}

// Cells outside every area hold 0, so 0 cannot also be an id; what remains for a one-byte cell is
// 1 to 255.
TEST(HitMap, IdsThatDoNotFitAByteAndEmptySizesAreRefused) {
    EXPECT_THROW(paint::PaintHitMap({4, 4, 2}, {{256, {0, 0, 4, 4}, false}}),
                 std::invalid_argument);
    EXPECT_THROW(paint::PaintHitMap({4, 4, 2}, {{0, {0, 0, 4, 4}, false}}), std::invalid_argument);
    // The list of areas is empty here, which leaves the size as the only reason to refuse: first
    // no columns, then cells of no pixels.
    EXPECT_THROW(paint::PaintHitMap({0, 4, 2}, {}), std::invalid_argument);
    EXPECT_THROW(paint::PaintHitMap({4, 4, 0}, {}), std::invalid_argument);
}

}  // namespace
