/*
 * Draws a card turned in space by projecting its four corners and filling the resulting
 * quadrilateral one scanline at a time. ProjectCard yields whole-pixel corners, WalkChain follows
 * the outline down both sides from the topmost one, and DrawRotatedCard steps through the source
 * picture between the two edge points of each row. Positions in the picture are interpolated
 * linearly across the screen; perspective enters through the corners alone.
 */
#include "VP/table/RotatedCard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vp {

namespace {

constexpr int kEye = 512;  // the viewer's distance, in pixels

// A point of an edge walk in 16.16 fixed point: screen x, source u and v.
struct EdgePoint {
    std::int64_t x;
    std::int64_t u;
    std::int64_t v;
};

struct Vertex {
    int x;
    int y;
    std::int64_t u;  // 16.16
    std::int64_t v;
};

// Being 64 bits wide, it also widens the products it takes part in, so shifted coordinates do not
// overflow int.
constexpr std::int64_t kOne = 1 << 16;

std::int64_t Fixed(double value) {
    return static_cast<std::int64_t>(std::llround(value * kOne));
}

// Walks the chain of edges from vertex `from` in direction `dir` down to the bottom,
// writing one point per scanline from `top`.
void WalkChain(const std::array<Vertex, 4>& vs, int from, int dir, int bottomY, int top,
               std::array<EdgePoint, 1024>& out) {
    int i = from;
    // Each edge covers the rows from its upper vertex up to, but not including, its lower one, so
    // a shared vertex is written once, by the next edge. A level edge has dy 0, writes nothing and
    // is stepped over.
    while (vs[static_cast<unsigned>(i)].y < bottomY) {
        int j = (i + dir + 4) % 4;
        const Vertex& a = vs[static_cast<unsigned>(i)];
        const Vertex& b = vs[static_cast<unsigned>(j)];
        const int dy = b.y - a.y;
        if (dy > 0) {
            const std::int64_t sx = (std::int64_t{b.x - a.x} * kOne) / dy;
            const std::int64_t su = (b.u - a.u) / dy, sv = (b.v - a.v) / dy;
            // The extra half pixel makes the later shift by 16 round to the nearest pixel. From x
            // 10 to 13 over 4 rows, x runs 10.5, 11.25, 12, 12.75 and gives 10, 11, 12, 12.
            EdgePoint p{std::int64_t{a.x} * kOne + kOne / 2, a.u, a.v};
            for (int y = a.y; y < b.y; ++y) {
                const int row = y - top;
                if (row >= 0 && row < static_cast<int>(out.size()))
                    out[static_cast<unsigned>(row)] = p;
                p.x += sx;
                p.u += su;
                p.v += sv;
            }
        }
        if (dy < 0)
            break;  // not convex from here: the rest of the outline is the other chain's
        i = j;
    }
}

}  // namespace

// Sin and Cos wrap the angle with a bit mask, which needs kAngleSteps to stay a power of two: 256
// is a quarter turn, and -1 reads entry 1023.
SineTables SineTables::Build() {
    SineTables t;
    for (int i = 0; i < kAngleSteps; ++i) {
        const double a = i * 2.0 * std::numbers::pi / kAngleSteps;
        t.sine[static_cast<unsigned>(i)] = static_cast<float>(std::sin(a));
        t.cosine[static_cast<unsigned>(i)] = static_cast<float>(std::cos(a));
    }
    return t;
}

std::array<Corner, 4> ProjectCard(const SineTables& t, int width, int height, int placeX,
                                  int placeY, int a1, int a2, int a3) {
    const int hw = width / 2, hh = height / 2;
    const float cx = static_cast<float>(placeX + hw);
    // Unturned, the top edge lands on placeY + 1; DrawRotatedCard likewise starts sampling at the
    // picture's second row, so the two agree.
    const float cy = static_cast<float>(placeY + 1 + hh);
    const int xs[4] = {-hw, hw, hw, -hw};
    const int ys[4] = {-hh, -hh, hh, hh};
    std::array<Corner, 4> out{};
    for (unsigned k = 0; k < 4; ++k) {
        const float x = static_cast<float>(xs[k]), y = static_cast<float>(ys[k]), z = 0.0f;
        const float x1 = x * t.Cos(a1) - y * t.Sin(a1);
        const float y1 = x * t.Sin(a1) + y * t.Cos(a1);
        const float x2 = x1 * t.Cos(a2) - z * t.Sin(a2);
        const float z2 = x1 * t.Sin(a2) + z * t.Cos(a2);
        const float y3 = y1 * t.Cos(a3) - z2 * t.Sin(a3);
        const float z3 = y1 * t.Sin(a3) + z2 * t.Cos(a3);
        // Larger z is farther away and shrinks the card: z 32 scales by 512 / 544, about 0.94, and
        // z -32 by 512 / 480, about 1.07. The card must stay well nearer than kEye to its centre,
        // or the divisor reaches zero.
        const float f = static_cast<float>(kEye) / (z3 + static_cast<float>(kEye));
        out[k] = {static_cast<int>(cx + x2 * f), static_cast<int>(cy + y3 * f)};
    }
    return out;
}

void DrawRotatedCard(gk::ScreenBuffer& screen, const SineTables& tables, const CardImage& image,
                     int placeX, int placeY, int a1, int a2, int a3, int key) {
    if (image.sheet == nullptr || image.width <= 1 || image.height <= 1)
        return;
    const auto corners = ProjectCard(tables, image.width, image.height, placeX, placeY, a1, a2, a3);
    // Source corners inset by half a texel, the top edge by a whole one.
    const double u0 = image.x + 0.5, u1 = image.x + image.width - 0.5;
    const double v0 = image.y + 1.0, v1 = image.y + image.height - 0.5;
    const std::array<Vertex, 4> vs = {{{corners[0].x, corners[0].y, Fixed(u0), Fixed(v0)},
                                       {corners[1].x, corners[1].y, Fixed(u1), Fixed(v0)},
                                       {corners[2].x, corners[2].y, Fixed(u1), Fixed(v1)},
                                       {corners[3].x, corners[3].y, Fixed(u0), Fixed(v1)}}};
    int topIndex = 0, minX = vs[0].x, maxX = vs[0].x, top = vs[0].y, bottom = vs[0].y;
    for (int k = 1; k < 4; ++k) {
        const Vertex& v = vs[static_cast<unsigned>(k)];
        // On a tie the lower index stays on top; the level edge beside it is then skipped by
        // WalkChain.
        if (v.y < top) {
            top = v.y;
            topIndex = k;
        }
        bottom = std::max(bottom, v.y);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    if (bottom <= top || maxX <= minX)
        return;  // seen edge-on
    // The bottom row is excluded, matching the half-open edges. The returned area may differ from
    // the one asked for, so the loops below are bounded by it.
    const auto area = screen.BeginOverlay(minX, top, maxX - minX + 1, bottom - top);
    if (!area)
        return;
    // Static storage keeps these large arrays off the stack, and thread_local gives each thread
    // its own pair.
    static thread_local std::array<EdgePoint, 1024> left, right;
    WalkChain(vs, topIndex, 1, bottom, top, left);
    WalkChain(vs, topIndex, -1, bottom, top, right);

    gk::DibImage& front = screen.FrontForOverlay();
    const gk::DibImage& src = *image.sheet;
    const bool keyed = !gk::IsOpaque(key);
    const std::uint8_t keyIndex = gk::KeyIndex(key);
    const int lastU = image.x + image.width - 1, lastV = image.y + image.height - 1;
    for (int y = std::max(top, area->y); y < std::min(bottom, area->y + area->height); ++y) {
        EdgePoint a = left[static_cast<unsigned>(y - top)];
        EdgePoint b = right[static_cast<unsigned>(y - top)];
        // The names only tell the walking directions apart. With a level top edge starting at
        // corner 0, the first chain runs down the right side, so the points are put in order row
        // by row.
        if (a.x > b.x)
            std::swap(a, b);
        // xa can be negative for a card partly off the screen; the column check in the loop skips
        // those pixels. Rows of no width are left before the division by xb - xa.
        const int xa = static_cast<int>(a.x >> 16), xb = static_cast<int>(b.x >> 16);
        if (xb <= xa)
            continue;
        const std::int64_t du = (b.u - a.u) / (xb - xa), dv = (b.v - a.v) / (xb - xa);
        std::int64_t u = a.u, v = a.v;
        std::uint8_t* row = front.PixelAddress(0, y);
        // The source position advances in the loop header, so it also moves on for clipped pixels
        // and the visible part keeps its alignment.
        for (int x = xa; x < xb; ++x, u += du, v += dv) {
            if (x < area->x || x >= area->x + area->width)
                continue;
            // Truncated steps add up to small errors along edges and rows; the clamp keeps samples
            // inside this card, away from neighbouring sprites in the sheet.
            const int su = std::clamp(static_cast<int>(u >> 16), image.x, lastU);
            const int sv = std::clamp(static_cast<int>(v >> 16), image.y, lastV);
            const std::uint8_t pixel = *src.PixelAddress(su, sv);
            if (!keyed || pixel != keyIndex)
                row[x] = pixel;
        }
    }
}

}  // namespace vp
