/*
 * Builds a palette from an image's colour table, hands it to the window and rewrites images to use
 * its indices. Create must succeed first, because an empty palette makes Realize return false and
 * NearestIndex return nothing. Remap works in two passes: it fills a translation map from the
 * image's own table, then applies it to the pixels and replaces the table.
 */
#include "gamekit/graphics/GamePalette.h"

#include <algorithm>
#include <array>
#include <limits>

#include "gamekit/graphics/GraphicsTexts.h"

namespace gk {

int GamePalette::Create(const DibImage& image) {
    int count = std::min(image.ColorCount(), kColorTableEntries);
    if (count <= 0)
        return 0;
    std::vector<PaletteEntry> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const RgbQuad& c = image.ColorTable()[i];
        entries[static_cast<std::size_t>(i)] = {c.red, c.green, c.blue, 0};
    }
    entries_ = std::move(entries);
    return 1;
}

std::optional<int> GamePalette::NearestIndex(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue) const {
    std::optional<int> best;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < Size(); ++i) {
        const PaletteEntry& e = Entry(i);
        int dr = e.red - red, dg = e.green - green, db = e.blue - blue;
        // At most 3 * 255 * 255 = 195075, well within an int.
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return best;
}

plat::PaletteEntries GamePalette::Entries() const {
    plat::PaletteEntries out{};
    for (int i = 0; i < Size() && i < kColorTableEntries; ++i) {
        const PaletteEntry& e = Entry(i);
        out[static_cast<std::size_t>(i)] = {e.red, e.green, e.blue};
    }
    return out;
}

bool GamePalette::Realize(plat::Platform& platform, plat::HWND window) const {
    return !Empty() && platform.SetPalette(window, Entries());
}

int Remap(DibImage& image, const GamePalette& palette) {
    if (!image.Is8Bit()) {
        image.Fail(kDibNot256Colors);
        return 0;
    }
    std::array<std::uint8_t, kColorTableEntries> map{};
    bool identity = true;
    const RgbQuad* table = image.ColorTable();
    for (int i = 0; i < kColorTableEntries; ++i) {
        const RgbQuad& c = table[i];
        // An entry that already holds the palette's colour at its own index keeps it, even
        // where an earlier entry has the same colour.
        if (i < palette.Size() && palette.Entry(i) == PaletteEntry{c.red, c.green, c.blue, 0}) {
            // With palette entries 3 and 7 both white, a white entry 7 stays 7, where NearestIndex
            // would answer 3.
            map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
            continue;
        }
        auto nearest = palette.NearestIndex(c.red, c.green, c.blue);
        // Happens only with an empty palette, and before any pixel is touched.
        if (!nearest)
            return 0;
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(*nearest);
        identity = identity && *nearest == i;
    }
    // Every index maps to itself, so pixels and table stay as they are. That takes a palette of
    // 256 entries, since a smaller one sends the higher indices below its size.
    if (identity)
        return 1;

    // Row padding is translated too; the map has a slot for every byte value.
    for (std::uint8_t& pixel : image.Bits()) pixel = map[pixel];
    // The old table is overwritten only now, because the map was computed from it.
    plat::PaletteEntries colours = palette.Entries();
    for (int i = 0; i < kColorTableEntries; ++i) {
        const plat::Rgb& c = colours[static_cast<std::size_t>(i)];
        image.ColorTable()[i] = {c.b, c.g, c.r, 0};
    }
    image.Header().info.clrUsed = kColorTableEntries;
    return 1;
}

}  // namespace gk
