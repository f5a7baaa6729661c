/*
 * Chooses 256 colours for a picture and maps its pixels to them. BuildPalette gathers pixels into
 * a coarse histogram, splits the used cells into boxes by median cut and averages each box into
 * one entry. Recolour can then change an entry, and Quantise turns pixels into indices. Entries
 * are kept distinct because Quantise looks exact colours up by value.
 */
#include "assets/art/Palette.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace art {

namespace {

std::uint32_t Pack(Rgb c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// One histogram cell of 5 bits per channel, with the sums of the colours that fell in it.
struct Cell {
    // The sums keep full 8-bit values, so an average is finer than the 5-bit key used for sorting.
    std::uint64_t count = 0;
    std::uint64_t r = 0, g = 0, b = 0;
    int key[3] = {0, 0, 0};
};

struct Box {
    // Points into the histogram owned by BuildPalette, which must not be resized while boxes
    // exist.
    std::vector<const Cell*> cells;
    std::uint64_t count = 0;
    int longest = 0;  // channel with the widest range
    int range = 0;
};

// Must run again whenever the cells change. On equal ranges the earlier channel wins; an empty box
// ends with count 0 and range -1.
void Measure(Box& box) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    box.count = 0;
    for (const Cell* c : box.cells) {
        box.count += c->count;
        for (int ch = 0; ch < 3; ++ch) {
            lo[ch] = std::min(lo[ch], c->key[ch]);
            hi[ch] = std::max(hi[ch], c->key[ch]);
        }
    }
    box.range = -1;
    for (int ch = 0; ch < 3; ++ch)
        if (hi[ch] - lo[ch] > box.range) {
            box.range = hi[ch] - lo[ch];
            box.longest = ch;
        }
}

// Weighs population against spread: 10000 pixels over a range of 4 score 400, ahead of 100 pixels
// over 31 with 310. A box with fewer than two cells cannot be split and scores -1.
double Priority(const Box& box) {
    if (box.cells.size() < 2)
        return -1;
    return std::sqrt(static_cast<double>(box.count)) * box.range;
}

// Splits at the count median along the longest channel.
std::pair<Box, Box> Split(Box box) {
    int ch = box.longest;
    std::stable_sort(box.cells.begin(), box.cells.end(),
                     [ch](const Cell* a, const Cell* b) { return a->key[ch] < b->key[ch]; });
    // The loop stops before the last cell, so both halves get at least one. Counts 1, 1, 8 have
    // half = 5, which is not reached, and split as two cells and one.
    std::uint64_t half = box.count / 2, run = 0;
    std::size_t at = 1;
    for (std::size_t i = 0; i + 1 < box.cells.size(); ++i) {
        run += box.cells[i]->count;
        at = i + 1;
        if (run >= half)
            break;
    }
    Box a, b;
    a.cells.assign(box.cells.begin(), box.cells.begin() + static_cast<std::ptrdiff_t>(at));
    b.cells.assign(box.cells.begin() + static_cast<std::ptrdiff_t>(at), box.cells.end());
    Measure(a);
    Measure(b);
    return {a, b};
}

// Divides by the count, so the box must not be empty. Adding half the count rounds to nearest.
Rgb Average(const Box& box) {
    std::uint64_t r = 0, g = 0, b = 0;
    for (const Cell* c : box.cells) {
        r += c->r;
        g += c->g;
        b += c->b;
    }
    auto avg = [&](std::uint64_t sum) {
        return static_cast<std::uint8_t>((sum + box.count / 2) / box.count);
    };
    return {avg(r), avg(g), avg(b)};
}

// Looks only at the filled entries; the zeroed rest would make black seem taken.
bool Taken(const Palette& p, int used, Rgb c) {
    return std::find(p.begin(), p.begin() + used, c) != p.begin() + used;
}

}  // namespace

Palette BuildPalette(const Canvas& picture, const std::vector<Rgb>& reserved) {
    std::vector<Cell> cells(32 * 32 * 32);
    for (Rgb c : picture.Pixels()) {
        // Reserved colours have their own entries, so counting them would waste boxes and pull
        // averages towards the keys.
        if (std::find(reserved.begin(), reserved.end(), c) != reserved.end())
            continue;
        // Five bits per channel make a 15-bit index: (255, 128, 8) becomes 31, 16, 1 and lands in
        // cell 32257.
        Cell& cell = cells[static_cast<std::size_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3)];
        ++cell.count;
        cell.r += c.r;
        cell.g += c.g;
        cell.b += c.b;
        cell.key[0] = c.r >> 3;
        cell.key[1] = c.g >> 3;
        cell.key[2] = c.b >> 3;
    }
    std::vector<Box> boxes(1);
    for (const Cell& c : cells)
        if (c.count > 0)
            boxes[0].cells.push_back(&c);
    Measure(boxes[0]);
    // Three reserved colours leave 253 boxes. The reserved list must be shorter than the palette,
    // or this subtraction leaves no room.
    std::size_t wanted = 256 - reserved.size();
    while (boxes.size() < wanted) {
        auto best = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return Priority(a) < Priority(b);
        });
        // Even the best box holds a single cell, so the picture has fewer distinct cells than
        // entries.
        if (Priority(*best) < 0)
            break;
        // The first half replaces the old box before push_back, which may reallocate and
        // invalidate best.
        auto [a, b] = Split(std::move(*best));
        *best = std::move(a);
        boxes.push_back(std::move(b));
    }

    Palette palette{};
    int used = 0;
    for (Rgb c : reserved) palette[static_cast<std::size_t>(used++)] = c;
    for (const Box& box : boxes) {
        if (box.count == 0)
            continue;
        // An average can equal a reserved colour although no counted pixel did. The nudge changes
        // blue cumulatively: 10 becomes 11, then 9.
        Rgb c = Average(box);
        // Nudge a colour that is already there, so no two entries are alike.
        for (int step = 1; Taken(palette, used, c); ++step)
            c.b = static_cast<std::uint8_t>(c.b ^ step);
        palette[static_cast<std::size_t>(used++)] = c;
    }
    // Unused entries: a grey ramp that no picture colour needed.
    for (int v = 0; used < 256; ++v) {
        // Each filled entry can block at most one grey, so 256 greys are enough to fill the rest.
        Rgb c{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
              static_cast<std::uint8_t>(v)};
        if (!Taken(palette, used, c))
            palette[static_cast<std::size_t>(used++)] = c;
    }
    return palette;
}

// The chosen entry is set first and skipped below, so it keeps exactly the requested colour. The
// count covers the whole palette because a nudged colour may collide with a third entry.
void Recolour(Palette& palette, int index, Rgb colour) {
    palette[static_cast<std::size_t>(index)] = colour;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (static_cast<int>(i) == index)
            continue;
        for (int step = 1;
             palette[i] == colour || std::count(palette.begin(), palette.end(), palette[i]) > 1;
             ++step)
            palette[i].b = static_cast<std::uint8_t>(palette[i].b ^ step);
    }
}

std::vector<std::uint8_t> Quantise(const Canvas& picture, const Palette& palette, int firstFree) {
    std::unordered_map<std::uint32_t, std::uint8_t> known;
    // emplace keeps the first index if a colour occurs twice.
    for (int i = 0; i < 256; ++i)
        known.emplace(Pack(palette[static_cast<std::size_t>(i)]), static_cast<std::uint8_t>(i));
    std::vector<std::uint8_t> out;
    out.reserve(picture.Pixels().size());
    for (Rgb c : picture.Pixels()) {
        // The map also caches search results, so each distinct colour is searched once. The 0 is a
        // placeholder that the search overwrites, which needs firstFree below 256.
        auto [it, fresh] = known.emplace(Pack(c), 0);
        if (fresh) {
            long best = -1;
            for (int i = firstFree; i < 256; ++i) {
                Rgb p = palette[static_cast<std::size_t>(i)];
                long dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
                // Squared distance weighted towards green: a difference of 10 costs 400 in green,
                // 300 in red and 200 in blue. Ties keep the lower index.
                long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (best < 0 || d < best) {
                    best = d;
                    it->second = static_cast<std::uint8_t>(i);
                }
            }
        }
        out.push_back(it->second);
    }
    return out;
}

}  // namespace art
