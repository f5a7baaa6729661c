/*
 * Paints the whole cabinet as a single picture, layer upon layer, and supplies the coin and tray
 * painters that the sprite sheet uses again. PaintCabinet runs the static helpers in a fixed order
 * on one canvas, so later parts cover earlier ones. Most parts are a Panel with a ChromeFrame
 * round it and lettering on top. Places shared with the game come from the table layout, while the
 * decoration uses fixed pixel positions. There is no random state, so the same fonts and layout
 * give the same picture.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "assets/art/Shapes.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Fields.h"
#include "assets/vp/VpArt.h"

namespace vpart {

namespace {

namespace L = vp::layout;
using paint::kGold, paint::kGoldDark, paint::Rgb;

constexpr int kW = L::kTable.width;
constexpr int kH = L::kTable.height;

constexpr Rgb kBodyTop{92, 14, 30};
constexpr Rgb kBodyBottom{34, 4, 12};
constexpr Rgb kChrome{200, 204, 212};
constexpr Rgb kChromeDark{92, 96, 106};
constexpr Rgb kScreen{6, 10, 40};
constexpr Rgb kLabel{250, 226, 150};

// The deck the buttons sit on, and the rail of the status line.
constexpr int kDeckTop = 402;
// Deck fills the rows from kDeckTop up to this one and Rail takes over from here, so the two meet
// without a gap.
constexpr int kRailTop = 463;

// A fixed pseudo-random value in -1..1 for a pixel: the paint's fleck.
double Fleck(int x, int y) {
    // The hash depends on the position alone. Unsigned arithmetic lets the products wrap safely;
    // the low 16 bits, 0..65535, are then mapped to -1..1.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 2246822519u ^ static_cast<std::uint32_t>(y) * 3266489917u;
    h = (h ^ (h >> 15)) * 668265263u;
    h ^= h >> 13;
    return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
}

void Body(art::Canvas& t) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Light falls off towards the sides: 1.1 at x = 320 and about 0.85 at x = 0, before
            // the fleck moves it by at most 0.03.
            double dx = (x - 320.0) / 380.0;
            double light = 1.1 - 0.35 * dx * dx + 0.03 * Fleck(x, y);
            t.Set(x, y, art::Scale(art::Mix(kBodyTop, kBodyBottom, y / double(kH)), light));
        }
}

// A chrome band with a highlight along its middle.
void ChromeFrame(art::Canvas& t, double x, double y, double w, double h, double radius,
                 double thickness) {
    // The box starts 2 pixels before the frame and ends 4 past it, which leaves room for the
    // shadow shifted 2 right and 3 down.
    const art::Rect near{static_cast<int>(x) - 2, static_cast<int>(y) - 2, static_cast<int>(w) + 6,
                         static_cast<int>(h) + 6};
    t.FillShape(near, art::RoundRect(x + 2, y + 3, w, h, radius), {10, 0, 4}, 0.5);
    // The inner outline is cut out of the outer one, so whatever was painted inside the frame
    // stays. Its radius is 2 smaller, but at least 1 for frames with tight corners.
    art::Shape band = art::Minus(art::RoundRect(x, y, w, h, radius),
                                 art::RoundRect(x + thickness, y + thickness, w - 2 * thickness,
                                                h - 2 * thickness, std::max(1.0, radius - 2)));
    t.PaintShape(near, band, [&](int px, int py) {
        // The sine runs diagonally, repeating about every 314 pixels across and 126 down, so long
        // edges change between dark and bright chrome.
        double s = 0.5 + 0.5 * std::sin((px - x) * 0.02 + (py - y) * 0.05);
        return art::Mix(kChromeDark, kChrome, s);
    });
}

void Panel(art::Canvas& t, double x, double y, double w, double h, double radius, Rgb top,
           Rgb bottom) {
    const art::Rect near{static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(w) + 3,
                         static_cast<int>(h) + 3};
    // The gradient is measured from the panel's own top, so each panel runs through both its
    // colours whatever its height.
    t.PaintShape(near, art::RoundRect(x, y, w, h, radius),
                 [&](int, int py) { return art::Mix(top, bottom, (py - y) / h); });
}

void Marquee(art::Canvas& t, const Fonts& fonts) {
    Panel(t, 238, 8, 324, 96, 10, {20, 8, 40}, {60, 10, 50});
    ChromeFrame(t, 238, 8, 324, 96, 10, 3);
    // Bulbs round the title.
    for (int k = 0; k < 26; ++k) {
        // The last bulb, k = 25, sits at 547, inside the panel's right edge at 562. Each step
        // paints one bulb in the top row and one in the bottom row, with pale and gold
        // alternating.
        double x = 252 + k * 11.8;
        for (double y : {16.0, 96.0}) {
            const art::Rect box{static_cast<int>(x) - 4, static_cast<int>(y) - 4, 9, 9};
            t.FillShape(box, art::Ellipse(x, y, 2.6, 2.6), k % 2 ? Rgb{255, 232, 140} : kGold);
        }
    }
    // The dark copy, 1 right and 2 down, has to be drawn before the bright one to act as its
    // shadow.
    fonts.serifBold.DrawCentred(t, "VIDEO POKER", 401, 58, 34, {120, 20, 10});
    fonts.serifBold.DrawCentred(t, "VIDEO POKER", 400, 56, 34, {255, 214, 90});
    fonts.sansBold.DrawCentred(t, "JACKS OR BETTER", 400, 84, 15, {255, 246, 222});
}

void CoinSlot(art::Canvas& t, const Fonts& fonts) {
    // The plate ends above the glass of the screen below it.
    const auto& a = L::kCoinSlotArea;
    const double top = a.y + 4, height = 66;
    Panel(t, a.x + 4, top, a.width - 8, height, 8, {70, 74, 84}, {30, 32, 38});
    ChromeFrame(t, a.x + 4, top, a.width - 8, height, 8, 2.5);
    // The slot itself: a coin vanishes into it at the clip line.
    const int y = L::kCoinSlotClipY;
    // A light lip first, then the dark opening 2 pixels inside it on each side. The opening's top
    // edge is the clip line itself, so moving one without the other would make the coin vanish
    // beside the slot.
    t.FillShape({a.x, y - 4, a.width, 14}, art::RoundRect(a.x + 10, y - 2, 70, 8, 3),
                {160, 164, 172});
    t.FillShape({a.x, y - 4, a.width, 14}, art::RoundRect(a.x + 12, y, 66, 4, 2), {4, 4, 6});
    fonts.sansBold.DrawCentred(t, "INSERT COIN", a.x + a.width / 2.0, y + 19, 9, kLabel);
}

// The glass over the pay table and the cards.
void Screen(art::Canvas& t, const Fonts& fonts) {
    Panel(t, 140, 112, 406, 252, 8, {10, 16, 60}, kScreen);
    // The frame is 4 pixels larger than the panel on each side and 4 thick, so its inner edge
    // falls exactly on the panel's edge.
    ChromeFrame(t, 136, 108, 414, 260, 10, 4);
    // Card places: a faint outline where each card lies.
    for (int i = 0; i < L::kCardPlaces; ++i) {
        auto p = L::CardPlace(i);
        // The place is filled, not just outlined. A card lying on it leaves visible 1 pixel at the
        // left and right and 2 below.
        const art::Rect box{p.x - 2, p.y - 1, L::kCard.width + 4, L::kCard.height + 4};
        t.FillShape(box, art::RoundRect(p.x - 1, p.y, L::kCard.width + 2, L::kCard.height + 2, 4),
                    {40, 50, 110}, 0.7);
    }
    // Aligned right: the text starts its measured width before the given edge, so captions of
    // different lengths end at the same distance from their windows.
    auto label = [&](const char* text, int right, int y) {
        fonts.sansBold.Draw(t, text, right - fonts.sansBold.Measure(text, 9), y + 10, 9, kLabel);
    };
    label("WIN", L::kWonWindow.x - 4, L::kWonWindow.y);
    label("CREDITS", L::kCreditsWindow.x - 4, L::kCreditsWindow.y);
    label("BET", L::kBetWindow.x - 4, L::kBetWindow.y);
    // The three windows share one size. Each field is a pixel larger on every side, so its border
    // lies outside the window.
    for (auto p : {L::kWonWindow, L::kCreditsWindow, L::kBetWindow})
        paint::PaintTextField(
            t, {p.x - 1, p.y - 1, L::kMoneyWindow.width + 2, L::kMoneyWindow.height + 2});
}

void Board(art::Canvas& t, const Fonts& fonts) {
    const auto o = L::kBoardOrigin;
    // Painted before the board, which then covers all but a 2-pixel border.
    t.FillRect({o.x - 2, o.y - 2, L::kBoard.width + 4, L::kBoard.height + 4}, kGoldDark);
    t.Paste(PaintBoard(fonts, false), o.x, o.y);
}

// The money rack on the left: a slot for each banknote button, the player's cash below.
void InsertRack(art::Canvas& t, const Fonts& fonts) {
    Panel(t, 2, 240, 112, 220, 8, {48, 10, 22}, {22, 2, 8});
    ChromeFrame(t, 2, 240, 112, 220, 8, 2.5);
    fonts.sansBold.DrawCentred(t, "INSERT", 58, 256, 10, kLabel);
    // Relies on the insert ids being consecutive and in the order of kInsertDollars, since the
    // distance from kInsert1 is the index. ButtonOf throws for an id the layout lacks.
    for (int id = L::kInsert1; id <= L::kInsert500; ++id) {
        auto p = ButtonOf(id).place;
        double cx = p.x + 16.0, cy = p.y + 12.0;
        const art::Rect box{p.x - 3, p.y - 3, 40, 31};
        // A wide dark ellipse with a smaller, darker one slightly below its centre reads as a
        // recess.
        t.FillShape(box, art::Ellipse(cx, cy, 16.5, 12), {20, 20, 24});
        t.FillShape(box, art::Ellipse(cx + 0.5, cy + 1, 14.5, 9.5), {6, 6, 8});
        std::string dollars =
            "$" + std::to_string(L::kInsertDollars[static_cast<unsigned>(id - L::kInsert1)]);
        fonts.sans.Draw(t, dollars, p.x + 36, cy + 4, 9, {200, 200, 210});
    }
    fonts.sansBold.DrawCentred(t, "YOUR CASH", 52, L::kMoneyOutside.y - 3, 9, kLabel);
    paint::PaintTextField(t, {L::kMoneyOutside.x - 1, L::kMoneyOutside.y - 1,
                              L::kMoneyWindow.width + 2, L::kMoneyWindow.height + 2});
}

void CoinSelector(art::Canvas& t, const Fonts& fonts) {
    Panel(t, 570, 2, 66, 186, 8, {48, 10, 22}, {30, 4, 12});
    ChromeFrame(t, 570, 2, 66, 186, 8, 2);
    static constexpr const char* kLabels[] = {"25c", "$1", "$5"};
    // There must be a label for each place, in the same order. The coins are dimmed to 0.55 here;
    // PaintSelectedCoins paints the bright versions as separate sprites.
    for (std::size_t k = 0; k < L::kCoinValuePlaces.size(); ++k)
        PaintCoin(t, fonts, kLabels[k], At(L::kCoinValuePlaces[k], L::kCoinValueSize), 0.55);
    fonts.sansBold.DrawCentred(t, "COIN", 603, 182, 9, kLabel);
}

void Deck(art::Canvas& t) {
    for (int y = kDeckTop; y < kRailTop; ++y) {
        // Runs from 0 at the deck's top towards 1 at the rail, darkening the metal from 1.15 to
        // about 0.66.
        double s = (y - kDeckTop) / double(kRailTop - kDeckTop);
        for (int x = 100; x < 556; ++x)
            t.Set(x, y, art::Scale({70, 72, 80}, 1.15 - 0.5 * s + 0.03 * Fleck(x, y)));
    }
    // These two edge lines come after the loop, which would otherwise paint over them.
    t.FillRect({100, kDeckTop, 456, 1}, kChrome);
    t.FillRect({100, kDeckTop + 1, 456, 1}, kChromeDark);
    // The coin tray: a dark well with a chrome lip, where the payout falls.
    PaintTray(t, -1, At(L::kCoinTray, L::kPayout));
}

void Rail(art::Canvas& t) {
    // The 17 is the number of rows from kRailTop to the cabinet's bottom at 480, so it has to
    // change with kRailTop.
    for (int y = kRailTop; y < kH; ++y)
        t.FillRect({0, y, kW, 1}, art::Scale({26, 20, 24}, 1.2 - 0.5 * (y - kRailTop) / 17.0));
    t.FillRect({0, kRailTop, kW, 1}, kGoldDark);
    t.FillRect({0, kRailTop + 1, kW, 1}, kGold);
    paint::PaintTextField(t, {L::kStatusBarPlace.x, L::kStatusBarPlace.y, L::kStatusBarSize.width,
                              L::kStatusBarSize.height});
    paint::PaintTextField(
        t, {L::kModeField.x, L::kModeField.y, L::kModeFieldWidth, L::kStatusBarSize.height});
}

void RoundButtonsUp(art::Canvas& t, const Fonts& fonts) {
    Panel(t, 558, 350, 80, 108, 8, {48, 10, 22}, {22, 2, 8});
    ChromeFrame(t, 558, 350, 80, 108, 8, 2);
    // The raised buttons become part of the cabinet; their pressed pictures are painted later on
    // crops of it.
    for (auto [id, which] : kRoundButtons) {
        const auto& b = ButtonOf(id);
        paint::PaintRoundButton(t, fonts, which, At(b.place, b.size), false, false);
    }
}

}  // namespace

// Draws over whatever the canvas already holds, shadow first, and leaves the surroundings alone. A
// caller that needs a keyed edge, like PaintSlotCoin, applies it afterwards.
void PaintCoin(art::Canvas& sheet, const Fonts& fonts, const char* label, const art::Rect& at,
               double brightness) {
    const double cx = at.x + at.width / 2.0, cy = at.y + at.height / 2.0;
    // The smaller side sets the radius, and a pixel is kept free at the edge.
    const double r = std::min(at.width, at.height) / 2.0 - 1;
    sheet.FillShape(at, art::Ellipse(cx + 1, cy + 1.5, r, r), {10, 0, 4}, 0.5);
    sheet.PaintShape(at, art::Ellipse(cx, cy, r, r), [&](int px, int py) {
        // Bright at the upper left, dark at the lower right, 0.5 in the centre. On the diagonal
        // the rim would reach about 1.2, hence the clamp.
        double t = std::clamp(((px - cx) + (py - cy)) / (2 * r) + 0.5, 0.0, 1.0);
        return art::Scale(art::Mix({255, 236, 150}, {150, 100, 24}, t), brightness);
    });
    sheet.FillShape(at, art::Ring(cx, cy, r * 0.78, r * 0.78, std::max(1.0, r * 0.07)),
                    art::Scale({120, 80, 16}, brightness));
    // For a radius of 20 the label starts at size 16 and shrinks until it is at most 27 pixels
    // wide, or until it reaches 6.
    int size = std::max(8, static_cast<int>(r * 0.8));
    while (size > 6 && fonts.serifBold.Measure(label, size) > 1.35 * r) --size;
    fonts.serifBold.DrawCentred(sheet, label, cx, cy + size * 0.36, size,
                                art::Scale({96, 56, 8}, brightness));
}

void PaintTray(art::Canvas& sheet, int frame, const art::Rect& at) {
    // Painted on a canvas of its own, so the coins are placed from the tray's corner and the
    // finished picture is pasted as a whole.
    art::Canvas c(at.width, at.height);
    const art::Rect all{0, 0, at.width, at.height};
    // The deck's base grey, so the corners outside the rounded lip blend in with the deck.
    c.FillRect(all, {70, 72, 80});
    c.FillShape(all, art::RoundRect(1, 1, at.width - 2, at.height - 2, 6), kChrome);
    c.PaintShape(all, art::RoundRect(4, 4, at.width - 8, at.height - 8, 4), [&](int, int py) {
        return art::Mix({8, 8, 12}, {40, 42, 50}, py / double(at.height));
    });
    // A negative frame leaves the tray empty, as the cabinet shows it.
    if (frame >= 0) {
        // Coins dropping from the chute at the top, a heap growing at the bottom.
        const double fall = 6 + 4.2 * frame;
        for (int k = 0; k < 2; ++k) {
            // The remainder sends a coin back to the top once it has fallen 30 pixels. In frame 0
            // the two are at 12 and 28; by frame 5 the second has wrapped round to 19.
            double y = std::fmod(fall + 16 * k, 30.0) + 6;
            double x = 14 + 11 * k + (frame % 2);
            // The height cycles through 3.5, 4.5 and 5.5, so the coin seems to tumble. The rim
            // below repeats the same expression and must stay in step with it.
            art::Shape coin = art::Ellipse(x, y, 7, 3.5 + (frame + k) % 3);
            c.FillShape(all, coin, {236, 196, 92});
            c.FillShape(all, art::Ring(x, y, 7, 3.5 + (frame + k) % 3, 1), {150, 100, 24});
        }
        // One coin in frames 0 and 1, up to four in frames 6 and 7, every second one 2 pixels
        // higher. Painted after the falling coins, so the heap lies in front.
        for (int k = 0; k <= frame / 2; ++k) {
            double x = 9 + 6.5 * k, y = at.height - 9 - (k % 2) * 2;
            c.FillShape(all, art::Ellipse(x, y, 6, 3), {236, 196, 92});
            c.FillShape(all, art::Ring(x, y, 6, 3, 0.9), {140, 96, 22});
        }
    }
    sheet.Paste(c, at.x, at.y);
}

// The order matters: Body covers the whole canvas, Board goes over the screen's glass, and
// InsertRack must follow Deck, because the deck's pixels start at x = 100 while the rack reaches
// to 114.
art::Canvas PaintCabinet(const Fonts& fonts) {
    art::Canvas t(kW, kH);
    Body(t);
    Marquee(t, fonts);
    CoinSlot(t, fonts);
    Screen(t, fonts);
    Board(t, fonts);
    Deck(t);
    InsertRack(t, fonts);
    CoinSelector(t, fonts);
    Rail(t);
    RoundButtonsUp(t, fonts);
    return t;
}

}  // namespace vpart
