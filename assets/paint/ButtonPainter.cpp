#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assets/art/Shapes.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Scale.h"

namespace paint {

namespace {

// The size the round buttons were drawn at; their coordinates below are in it.
constexpr int kRoundW = 35, kRoundH = 43;

Rgb FaceAt(int y, int height, bool pressed) {
    double t = static_cast<double>(y) / (height - 1);
    Rgb top = pressed ? Rgb{46, 50, 56} : Rgb{104, 110, 118};
    Rgb bottom = pressed ? Rgb{70, 74, 80} : Rgb{52, 56, 62};
    return art::Mix(top, bottom, t);
}

// Caption in one line when it fits, else split at its space.
void Caption(art::Canvas& c, const Fonts& fonts, const std::string& text, double cx, double cy,
             Rgb colour) {
    const int size = 11;
    auto space = text.find(' ');
    if (fonts.sansBold.Measure(text, size) <= c.Width() - 8 || space == std::string::npos) {
        fonts.sansBold.DrawCentred(c, text, cx, cy + 4, size, colour);
        return;
    }
    fonts.sansBold.DrawCentred(c, text.substr(0, space), cx, cy - 2, size, colour);
    fonts.sansBold.DrawCentred(c, text.substr(space + 1), cx, cy + 10, size, colour);
}

}  // namespace

void PaintGameButton(art::Canvas& sheet, const Fonts& fonts, const char* caption,
                     const art::Rect& at, bool pressed) {
    const int w = at.width, h = at.height;
    // Room for the bevel and the gold line inside it.
    if (w < 8 || h < 8)
        throw std::invalid_argument("a game button of " + std::to_string(w) + " x " +
                                    std::to_string(h) + " pixels is too small");
    art::Canvas c(w, h);
    for (int row = 0; row < h; ++row) c.FillRect({0, row, w, 1}, FaceAt(row, h, pressed));
    // Bevel: light top and left, dark bottom and right; the other way round when pressed.
    Rgb light{170, 176, 184}, dark{24, 26, 30};
    Rgb upper = pressed ? dark : light, lower = pressed ? light : dark;
    c.FillRect({0, 0, w, 2}, upper);
    c.FillRect({0, 0, 2, h}, upper);
    c.FillRect({0, h - 2, w, 2}, lower);
    c.FillRect({w - 2, 0, 2, h}, lower);
    c.Set(1, h - 2, lower);
    c.Set(w - 2, 1, lower);
    // A thin gold line inside the bevel.
    c.FillRect({3, 3, w - 6, 1}, kGoldDark);
    c.FillRect({3, h - 4, w - 6, 1}, kGoldDark);
    c.FillRect({3, 3, 1, h - 6}, kGoldDark);
    c.FillRect({w - 4, 3, 1, h - 6}, kGoldDark);
    int shift = pressed ? 1 : 0;
    Caption(c, fonts, caption, w / 2.0 + shift, h / 2.0 + shift,
            pressed ? Rgb{220, 180, 80} : kGold);
    sheet.Paste(c, at.x, at.y);
}

namespace {

// The symbol on each round button, centred at (cx, cy) of the design.
void Symbol(art::Canvas& c, const Scale& s, const Fonts& fonts, RoundButton which, double cx,
            double cy, Rgb ink) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    switch (which) {
        case RoundButton::kOptions: {
            // A cog: a ring with eight teeth.
            art::Shape cog = [cx, cy](double x, double y) {
                double dx = x - cx, dy = y - cy;
                double r = std::sqrt(dx * dx + dy * dy);
                double a = std::atan2(dy, dx);
                double tooth = std::cos(8 * a) > 0.2 ? 8.2 : 6.4;
                return r <= tooth && r >= 2.8;
            };
            c.FillShape(all, s(cog), ink);
            break;
        }
        case RoundButton::kHelp:
            fonts.serifBold.DrawCentred(c, "?", s.X(cx), s.Y(cy + 6.5), s.Pixels(19), ink);
            break;
        case RoundButton::kExit: {
            // The power sign: an open ring and a bar through its gap.
            art::Shape ring = [cx, cy](double x, double y) {
                double dx = x - cx, dy = y - cy;
                double r = std::sqrt(dx * dx + dy * dy);
                bool gap = dy < 0 && std::abs(dx) < 3.6;
                return r <= 7.6 && r >= 5.4 && !gap;
            };
            c.FillShape(all, s(ring), ink);
            c.FillShape(all, s(art::RoundRect(cx - 1.1, cy - 9.5, 2.2, 9.5, 1.1)), ink);
            break;
        }
    }
}

const char* RoundCaption(RoundButton which) {
    switch (which) {
        case RoundButton::kOptions:
            return "Options";
        case RoundButton::kHelp:
            return "Help";
        case RoundButton::kExit:
            return "Exit";
    }
    return "";
}

// One size for the three captions, the largest at which the longest fits its plate.
int CaptionSize(const Fonts& fonts, const Scale& s, int width) {
    int size = s.Pixels(8);
    while (size > s.Pixels(6) &&
           fonts.sans.Measure(RoundCaption(RoundButton::kOptions), size) > width - s.X(5))
        --size;
    return size;
}

}  // namespace

void PaintRoundButton(art::Canvas& sheet, const Fonts& fonts, RoundButton which,
                      const art::Rect& at, bool pressed, bool keyed) {
    const Scale s(kRoundW, kRoundH, at.width, at.height);
    art::Canvas c = keyed ? art::Canvas(at.width, at.height, kFelt) : sheet.Crop(at);
    const art::Rect all{0, 0, at.width, at.height};
    const double cx = kRoundW / 2.0, cy = 16.5, r = 15.5;
    art::Shape disc = s(art::Ellipse(cx, cy, r, r));
    art::Shape plate = s(art::RoundRect(1, 28, kRoundW - 2, 14, 4));
    art::Shape body = art::Union(disc, plate);
    // A soft shadow, then the disc and its caption plate.
    if (!pressed)
        c.FillShape(all, s(art::Ellipse(cx + 1, cy + 1.5, r, r)), {0, 20, 10}, 0.45);
    c.FillShape(all, plate, pressed ? Rgb{26, 28, 32} : Rgb{40, 44, 50});
    c.FillShape(all, art::Minus(plate, s(art::RoundRect(2, 29, kRoundW - 4, 12, 3))), kGoldDark);
    c.PaintShape(all, disc, [&](int px, int py) {
        double t = (s.DesignY(py) - (cy - r)) / (2 * r) + (s.DesignX(px) - cx) * 0.01;
        if (pressed)
            t = 1 - t;
        return art::Mix({124, 130, 138}, {36, 40, 46}, std::clamp(t, 0.0, 1.0));
    });
    c.FillShape(all, s(art::Ring(cx, cy, r, r, 1.6)), pressed ? kGoldDark : kGold);
    c.FillShape(all, s(art::Ellipse(cx, cy, r - 3.5, r - 3.5)),
                pressed ? Rgb{44, 48, 54} : Rgb{70, 76, 84});
    int shift = pressed ? 1 : 0;
    Symbol(c, s, fonts, which, cx + shift, cy + shift, pressed ? Rgb{220, 180, 80} : kGold);
    fonts.sans.DrawCentred(c, RoundCaption(which), s.X(cx + shift), s.Y(38.5 + shift),
                           CaptionSize(fonts, s, at.width),
                           pressed ? Rgb{220, 200, 150} : Rgb{250, 236, 200});
    if (keyed)
        c.KeyOutside(all, body, kSpriteKey);
    sheet.Paste(c, at.x, at.y);
}

}  // namespace paint
