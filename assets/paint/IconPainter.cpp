#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assets/art/AlphaCanvas.h"
#include "assets/art/Shapes.h"
#include "assets/paint/Icons.h"
#include "assets/paint/Scale.h"
#include "assets/paint/Style.h"

namespace paint {

namespace {

// The shape in a unit square, drawn at the picture's size.
art::Shape Unit(art::Shape s, double size) {
    return [s = std::move(s), size](double x, double y) { return s(x / size, y / size); };
}

// Turned by the angle about (cx, cy).
art::Shape Rotated(art::Shape s, double cx, double cy, double angle) {
    double c = std::cos(angle), sn = std::sin(angle);
    return [=](double x, double y) {
        double dx = x - cx, dy = y - cy;
        return s(cx + c * dx + sn * dy, cy - sn * dx + c * dy);
    };
}

art::Shape Hand() {
    art::Shape finger = art::RoundRect(11.5, 1, 5, 17, 2.5);
    art::Shape middle = art::RoundRect(16.3, 10.5, 4.8, 9, 2.4);
    art::Shape ring = art::RoundRect(20.9, 11.8, 4.5, 8.5, 2.2);
    art::Shape little = art::RoundRect(25.2, 13.6, 3.8, 7.4, 1.9);
    art::Shape palm = art::RoundRect(9, 15, 20, 13, 4.5);
    art::Shape thumb = art::Union(art::Polygon({{10, 18}, {5.2, 13.8}, {3, 16}, {8.5, 24}}),
                                  art::Ellipse(4.1, 14.9, 2.0, 2.0));
    return art::Union(art::Union(art::Union(finger, middle), art::Union(ring, little)),
                      art::Union(palm, thumb));
}

}  // namespace

Cursor PaintCursor(int size) {
    // Drawn at 32 × 32 with the finger's tip at (14, 1).
    const Scale s(32, 32, size, size);
    art::AlphaCanvas c(size, size);
    art::Shape hand = s(Hand());
    c.Fill(art::Grown(hand, s.X(1.3)), {0, 0, 0});
    c.Fill(hand, {255, 255, 255});
    // Creases between the fingers.
    for (double x : {16.2, 20.8, 25.1})
        c.Fill(s(art::RoundRect(x, 14.5, 0.8, 4, 0.4)), {120, 120, 120});
    return {{size, size, c.ToRgba()},
            static_cast<int>(std::lround(s.X(14))),
            static_cast<int>(std::lround(s.Y(1)))};
}

Picture PaintIcon(int size) {
    if (size <= 0)
        throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels");
    art::AlphaCanvas c(size, size);
    const double s = size;
    // A red chip at the back, seen at an angle.
    art::Shape chipTop = Unit(art::Ellipse(0.66, 0.70, 0.31, 0.21), s);
    art::Shape chipSide = Unit(art::Ellipse(0.66, 0.76, 0.31, 0.21), s);
    art::Shape chipBand =
        Unit(art::Polygon({{0.35, 0.70}, {0.97, 0.70}, {0.97, 0.76}, {0.35, 0.76}}), s);
    c.Fill(art::Union(chipSide, chipBand), {130, 14, 24});
    c.Fill(chipTop, kCardRed);
    for (int k = 0; k < 6; ++k) {
        double a = k * std::numbers::pi / 3 + 0.3;
        double ex = 0.66 + 0.27 * std::cos(a), ey = 0.70 + 0.18 * std::sin(a);
        c.Fill(Unit(art::Ellipse(ex, ey, 0.045, 0.03), s), {250, 246, 236});
    }
    c.Fill(Unit(art::Ellipse(0.66, 0.70, 0.19, 0.13), s), {250, 246, 236});
    c.Fill(Unit(art::Ring(0.66, 0.70, 0.19, 0.13, 0.02), s), kCardRed);
    // The ace of spades, tilted, in front.
    const double cx = 0.40, cy = 0.42, tilt = -0.22;
    auto card = [&](art::Shape shape) {
        return Rotated(Unit(std::move(shape), s), cx * s, cy * s, tilt);
    };
    c.Fill(card(art::RoundRect(0.14, 0.05, 0.52, 0.74, 0.06)), {40, 40, 40});
    c.Fill(card(art::RoundRect(0.155, 0.065, 0.49, 0.71, 0.05)), kCardWhite);
    c.Fill(card(art::SuitPip(art::Suit::kSpades, 0.27, 0.27, 0.26, 0.28)), kBlack);
    // "A" in the corner, as strokes so it stays sharp at every size.
    art::Shape letter = art::Polygon({{0.19, 0.20},
                                      {0.225, 0.09},
                                      {0.255, 0.09},
                                      {0.29, 0.20},
                                      {0.265, 0.20},
                                      {0.24, 0.12},
                                      {0.215, 0.20}});
    c.Fill(card(letter), kBlack);
    c.Fill(card(art::Polygon({{0.21, 0.165}, {0.27, 0.165}, {0.265, 0.18}, {0.215, 0.18}})),
           kBlack);
    return {size, size, c.ToRgba()};
}

Picture PaintPokerIcon(int size) {
    if (size <= 0)
        throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels");
    art::AlphaCanvas c(size, size);
    const double s = size;
    // A blue chip at the back, seen at an angle.
    const art::Rgb blue{26, 74, 160}, darkBlue{14, 42, 100}, white{250, 246, 236};
    c.Fill(
        art::Union(Unit(art::Ellipse(0.68, 0.78, 0.28, 0.18), s),
                   Unit(art::Polygon({{0.40, 0.72}, {0.96, 0.72}, {0.96, 0.78}, {0.40, 0.78}}), s)),
        darkBlue);
    c.Fill(Unit(art::Ellipse(0.68, 0.72, 0.28, 0.18), s), blue);
    for (int k = 0; k < 6; ++k) {
        const double a = k * std::numbers::pi / 3 + 0.3;
        c.Fill(
            Unit(art::Ellipse(0.68 + 0.24 * std::cos(a), 0.72 + 0.155 * std::sin(a), 0.04, 0.027),
                 s),
            white);
    }
    // Five cards fanned about a point below the hand, the ace of hearts in front.
    const double px = 0.47, py = 0.88;
    for (int k = 0; k < 5; ++k) {
        const double angle = (k - 2) * 0.21;
        auto card = [&](art::Shape shape) {
            return Rotated(Unit(std::move(shape), s), px * s, py * s, angle);
        };
        c.Fill(card(art::RoundRect(0.31, 0.14, 0.32, 0.48, 0.045)), {40, 40, 40});
        c.Fill(card(art::RoundRect(0.32, 0.15, 0.30, 0.46, 0.04)), kCardWhite);
        // Each card's pip in its top corner; the front one a large heart as well.
        c.Fill(card(art::SuitPip(art::Suit::kHearts, 0.35, 0.18, 0.07, 0.075)), kCardRed);
        if (k == 4)
            c.Fill(card(art::SuitPip(art::Suit::kHearts, 0.40, 0.30, 0.16, 0.17)), kCardRed);
    }
    return {size, size, c.ToRgba()};
}

Picture PaintMachineIcon(int size) {
    if (size <= 0)
        throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels");
    art::AlphaCanvas c(size, size);
    const double s = size;
    // The cabinet and its screen.
    c.Fill(Unit(art::RoundRect(0.10, 0.06, 0.72, 0.84, 0.08), s), {40, 40, 40});
    c.Fill(Unit(art::RoundRect(0.12, 0.08, 0.68, 0.80, 0.07), s), {150, 20, 32});
    c.Fill(Unit(art::RoundRect(0.18, 0.16, 0.56, 0.46, 0.04), s), {18, 30, 96});
    // Two cards on the screen, the front one an ace of hearts.
    c.Fill(Unit(art::RoundRect(0.24, 0.21, 0.22, 0.34, 0.03), s), kCardWhite);
    c.Fill(Unit(art::SuitPip(art::Suit::kSpades, 0.29, 0.30, 0.12, 0.13), s), kBlack);
    c.Fill(Unit(art::RoundRect(0.46, 0.21, 0.22, 0.34, 0.03), s), kCardWhite);
    c.Fill(Unit(art::SuitPip(art::Suit::kHearts, 0.51, 0.30, 0.12, 0.13), s), kCardRed);
    // The buttons below the screen.
    for (int k = 0; k < 3; ++k)
        c.Fill(Unit(art::RoundRect(0.20 + k * 0.18, 0.68, 0.14, 0.08, 0.02), s), {232, 193, 90});
    // A gold coin in front, at the slot's side.
    c.Fill(Unit(art::Ellipse(0.76, 0.76, 0.17, 0.17), s), {150, 110, 30});
    c.Fill(Unit(art::Ellipse(0.76, 0.76, 0.145, 0.145), s), {232, 193, 90});
    c.Fill(Unit(art::Ring(0.76, 0.76, 0.10, 0.10, 0.02), s), {150, 110, 30});
    return {size, size, c.ToRgba()};
}

Picture PaintCashierIcon(int size) {
    if (size <= 0)
        throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels");
    art::AlphaCanvas c(size, size);
    const double s = size;
    // A green banknote, tilted, at the back.
    auto note = [&](art::Shape shape) {
        return Rotated(Unit(std::move(shape), s), 0.45 * s, 0.38 * s, -0.25);
    };
    c.Fill(note(art::RoundRect(0.06, 0.18, 0.78, 0.42, 0.04)), {20, 70, 40});
    c.Fill(note(art::RoundRect(0.08, 0.20, 0.74, 0.38, 0.03)), {120, 190, 120});
    c.Fill(note(art::Ellipse(0.45, 0.39, 0.11, 0.13)), {60, 130, 70});
    c.Fill(note(art::Ring(0.45, 0.39, 0.16, 0.17, 0.02)), {60, 130, 70});
    // Gold coins stacked in front, seen at an angle.
    const art::Rgb edge{150, 110, 30}, face{232, 193, 90};
    for (int k = 0; k < 4; ++k) {
        const double y = 0.84 - k * 0.08;
        c.Fill(Unit(art::Ellipse(0.64, y + 0.03, 0.22, 0.10), s), edge);
        c.Fill(Unit(art::Ellipse(0.64, y, 0.22, 0.10), s), face);
        c.Fill(Unit(art::Ring(0.64, y, 0.16, 0.07, 0.015), s), edge);
    }
    return {size, size, c.ToRgba()};
}

}  // namespace paint
