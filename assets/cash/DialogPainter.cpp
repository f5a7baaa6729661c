#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/art/Shapes.h"
#include "assets/cash/CashArt.h"
#include "assets/paint/TableParts.h"

namespace cashart {

namespace {

namespace L = cash::layout;
using paint::kGold, paint::kGoldDark;

constexpr int kHeaderBottom = 40;
// The information panel on the left: the dialog writes on it in white.
constexpr art::Rect kPanel = {10, 52, 150, 360};

void Ground(art::Canvas& c, const Fonts& fonts) {
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y < kHeaderBottom) {
                double grain = 0.06 * paint::Grain(x / 7, y) + 0.03 * paint::Grain(x, y);
                c.Set(x, y, art::Scale(paint::kWood, 1.15 - 0.45 * y / kHeaderBottom + grain));
                continue;
            }
            double dx = (x - w / 2.0) / (w * 0.7), dy = (y - h * 0.55) / (h * 0.8);
            double light = 1.06 - 0.5 * (dx * dx + dy * dy) + 0.035 * paint::Grain(x, y);
            c.Set(x, y, art::Scale(art::Mix({24, 96, 56}, paint::kFeltDark, y / double(h)), light));
        }
    c.FillRect({0, kHeaderBottom, w, 1}, kGold);
    c.FillRect({0, kHeaderBottom + 1, w, 1}, kGoldDark);
    fonts.serifBold.Draw(c, "CASHIER", 17, 29, 22, {40, 20, 6});
    fonts.serifBold.Draw(c, "CASHIER", 16, 28, 22, kGold);
}

void Panel(art::Canvas& c, const Fonts& fonts) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    const auto& p = kPanel;
    art::Shape outer = art::RoundRect(p.x, p.y, p.width, p.height, 8);
    c.FillShape(all, art::RoundRect(p.x + 2, p.y + 3, p.width, p.height, 8), {0, 10, 4}, 0.5);
    // Grained, so the few colours the long gradient gets show no bands.
    c.PaintShape(all, outer, [&](int px, int py) {
        return art::Scale(art::Mix({22, 40, 34}, {8, 16, 14}, (py - p.y) / double(p.height)),
                          1.0 + 0.06 * paint::Grain(px, py));
    });
    c.FillShape(
        all,
        art::Minus(outer, art::RoundRect(p.x + 1.5, p.y + 1.5, p.width - 3, p.height - 3, 6.5)),
        kGold);
    const Rgb label{236, 214, 150};
    fonts.sansBold.Draw(c, "ACCOUNT", p.x + 12, p.y + 17, 10, kGold);
    // The labels end before the name and the balance, on their baseline.
    fonts.sans.Draw(c, "User:", p.x + 12, L::kDialogUserName.y + 11, 11, label);
    fonts.sans.Draw(c, "Balance:", p.x + 12, L::kDialogBalance.y + 11, 11, label);
    c.FillRect({p.x + 10, L::kDialogPanelText.y - 11, p.width - 20, 1}, kGoldDark);
}

// Where the tab control lies: a darker ground, in case its pages let it through.
void TabsGround(art::Canvas& c) {
    const auto& t = L::kDialogTabs;
    const art::Rect all{0, 0, c.Width(), c.Height()};
    c.FillShape(all, art::RoundRect(t.x - 3, t.y - 3, t.width + 6, t.height + 6, 6), {2, 14, 8},
                0.4);
}

}  // namespace

art::Canvas PaintDialogBackground(const Fonts& fonts) {
    art::Canvas c(L::kDialogBackground.width, L::kDialogBackground.height);
    Ground(c, fonts);
    TabsGround(c);
    Panel(c, fonts);
    return c;
}

art::Canvas PaintCardType(const Fonts& fonts, int row) {
    const int w = L::kCardTypePicture.width, h = L::kCardTypePicture.height;
    // On the white of the list it is mostly shown on, so its edge blends into that.
    art::Canvas c(w, h, {250, 250, 250});
    const art::Rect all{0, 0, w, h};
    const art::Shape card = art::RoundRect(0, 0, w, h, 2.5);
    const Rgb white{250, 250, 250};
    switch (row) {
        case 0:  // blue and gold bands, the name between them
            c.FillRect(all, white);
            c.FillRect({0, 0, w, 4}, {26, 48, 140});
            c.FillRect({0, h - 4, w, 4}, {232, 170, 30});
            fonts.sansBold.DrawCentred(c, "VISA", w / 2.0, 12, 8, {26, 48, 140});
            break;
        case 1:  // two rings overlapping on a dark card
            c.FillRect(all, {30, 34, 44});
            c.FillShape(all, art::Ellipse(11, 8.5, 5.8, 5.8), {228, 30, 40});
            c.FillShape(all, art::Ellipse(17, 8.5, 5.8, 5.8), {250, 170, 30}, 0.85);
            break;
        case 2:  // the name in white on blue
            c.PaintShape(all, card, [&](int px, int) {
                return art::Mix({40, 140, 220}, {16, 90, 170}, px / double(w));
            });
            c.FillRect({2, 5, w - 4, 7}, {230, 240, 250});
            fonts.sansBold.DrawCentred(c, "AMEX", w / 2.0, 11, 7, {16, 90, 170});
            break;
        case 3:  // three bands, one letter on each
            c.FillRect(all, white);
            for (int k = 0; k < 3; ++k) {
                static constexpr Rgb kBands[] = {{20, 60, 150}, {210, 30, 40}, {20, 140, 70}};
                c.FillShape(all, art::RoundRect(2.5 + 8 * k, 2, 7, h - 4, 2), kBands[k]);
                const char letter[2] = {"JCB"[k], 0};
                fonts.sansBold.DrawCentred(c, letter, 6 + 8 * k, 12, 8, white);
            }
            break;
        default:
            throw std::invalid_argument("no card type in row " + std::to_string(row));
    }
    // A thin edge, so a light card stands out on a light list.
    art::Canvas out(w, h, {250, 250, 250});
    out.PaintShape(all, card, [&](int x, int y) { return c.At(x, y); });
    out.FillShape(all, art::Minus(card, art::RoundRect(0.8, 0.8, w - 1.6, h - 1.6, 1.8)),
                  {90, 90, 100});
    out.KeyOutside(all, card, paint::kSpriteKey);
    return out;
}

}  // namespace cashart
