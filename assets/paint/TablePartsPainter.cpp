/*
 * Paints the felt's fixtures straight onto the table canvas, with sizes and offsets in table
 * pixels. The rack and console are built from back to front, shadow, body, then details, so the
 * order of the calls decides what stays visible. Wood and leather take their roughness from a hash
 * of the pixel position, so repainting gives the same texture.
 */
#include <cmath>
#include <cstdint>

#include "assets/art/Shapes.h"
#include "assets/paint/Style.h"
#include "assets/paint/TableParts.h"

namespace paint {

// Unsigned arithmetic lets the products wrap safely. The low 16 bits, 0 to 65535, divided by
// 32767.5 and less 1 give -1 to 1.
double Grain(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
}

void PaintChipRack(art::Canvas& t, std::span<const art::Rect> chips) {
    if (chips.empty())
        return;
    const art::Rect& first = chips.front();
    const art::Rect& last = chips.back();
    const double ax = first.x + first.width / 2.0, ay = first.y + first.height / 2.0 - 1;
    const double bx = last.x + last.width / 2.0, by = last.y + last.height / 2.0 - 1;
    const double len = std::hypot(bx - ax, by - ay);
    // A single chip, or first and last on one centre, has no direction, so the rack falls back to
    // horizontal.
    const double ux = len > 0 ? (bx - ax) / len : 1, uy = len > 0 ? (by - ay) / len : 0;
    // The axis turned a quarter: for a row running right, (1, 0) gives (0, 1), so positive across
    // points down the table.
    const double nx = -uy, ny = ux;
    auto corner = [&](double along, double across) {
        return art::PointF{ax + ux * along + nx * across, ay + uy * along + ny * across};
    };
    const art::Rect near{0, 0, t.Width(), t.Height()};
    // The shadow is the wood's outline moved 2 along and 3 across.
    t.FillShape(near,
                art::Polygon({corner(-22, -18), corner(len + 24, -18), corner(len + 24, 24),
                              corner(-22, 24)}),
                {0, 26, 12}, 0.5);
    t.PaintShape(
        near,
        art::Polygon(
            {corner(-24, -21), corner(len + 22, -21), corner(len + 22, 21), corner(-24, 21)}),
        [&](int px, int py) {
            // Projecting the pixel onto the rack's axes makes the grain follow a slanted row.
            const double across = (px - ax) * nx + (py - ay) * ny;
            const double along = (px - ax) * ux + (py - ay) * uy;
            const double grain =
                0.06 * std::sin(along * 0.8 + 3 * std::sin(across * 0.35)) + 0.03 * Grain(px, py);
            return art::Scale(art::Mix(kWoodLight, kWood, (across + 21) / 42), 1.0 + grain);
        });
    // Each well uses its own chip's box, so chips off the line still match theirs.
    for (const art::Rect& chip : chips) {
        const double cx = chip.x + chip.width / 2.0, cy = chip.y + chip.height / 2.0;
        const double rx = chip.width / 2.0 + 0.5, ry = chip.height / 2.0 - 0.5;
        t.FillShape(near, art::Ellipse(cx, cy, rx, ry), {40, 20, 8});
        t.FillShape(near, art::Ellipse(cx + 0.5, cy + 1.0, rx - 2, ry - 2.5), {26, 12, 6});
    }
}

void PaintButtonConsole(art::Canvas& t, const art::Rect& b) {
    const double x0 = b.x - 7, y0 = b.y - 6, x1 = b.x + b.width + 7, y1 = b.y + b.height + 1;
    // Leaves room for the shadow, which reaches 2 past x1 and 3 past y1; a larger offset needs a
    // larger box.
    const art::Rect near{static_cast<int>(x0) - 1, static_cast<int>(y0) - 1,
                         static_cast<int>(x1 - x0) + 4, static_cast<int>(y1 - y0) + 5};
    t.FillShape(near, art::RoundRect(x0 + 2, y0 + 3, x1 - x0, y1 - y0, 7), {0, 26, 12}, 0.5);
    t.FillShape(near, art::RoundRect(x0, y0, x1 - x0, y1 - y0, 7), {14, 40, 24});
    t.FillShape(near,
                art::Minus(art::RoundRect(x0, y0, x1 - x0, y1 - y0, 7),
                           art::RoundRect(x0 + 1.5, y0 + 1.5, x1 - x0 - 3, y1 - y0 - 3, 6)),
                kGoldDark);
}

void PaintRail(art::Canvas& t, int top) {
    const int h = t.Height();
    for (int y = top; y < h; ++y) {
        // Brightness falls from 1.25 at the top towards 0.75 at the foot: with top 400 and height
        // 480, row 440 gives 1.0 before grain.
        const double s = (y - top) / static_cast<double>(h - top);
        for (int x = 0; x < t.Width(); ++x)
            t.Set(x, y, art::Scale(kLeather, 1.25 - 0.5 * s + 0.04 * Grain(x, y)));
    }
    // The trim lies on the leather's first three rows, so it has to come after the loop.
    t.FillRect({0, top, t.Width(), 1}, kGoldDark);
    t.FillRect({0, top + 1, t.Width(), 1}, kGold);
    t.FillRect({0, top + 2, t.Width(), 1}, kGoldDark);
}

}  // namespace paint
