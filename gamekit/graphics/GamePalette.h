// The module's one logical palette, built from the colour table of the picture sheet, and
// the remap that makes every loaded image's pixel values indices into it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gamekit/graphics/DibImage.h"
#include "platform/Platform.h"

namespace gk {

// One logical palette entry (red, green, blue, flags), as a palette stores it.
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    bool operator==(const PaletteEntry&) const = default;
};
static_assert(sizeof(PaletteEntry) == 4);

class GamePalette {
  public:
    static constexpr std::uint16_t kVersion = 0x300;

    // One entry per colour of the image's table; 0 when the image has no table.
    int Create(const DibImage& image);
    bool Empty() const { return entries_.empty(); }
    int Size() const { return static_cast<int>(entries_.size()); }
    const PaletteEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

    // Our window system shows the picture through exactly the palette we hand it, with no
    // reserved colours to fit around, so there is nothing to fit.
    void FitToDisplay() {}

    // Nearest entry by squared RGB distance, the lowest index on a tie; an exact colour
    // therefore maps to its first entry. None when the palette is empty.
    std::optional<int> NearestIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

    // The 256 colours the window shows; entries past the palette's size are black.
    plat::PaletteEntries Entries() const;
    // Selects and realises the palette for the window: the colours it shows.
    bool Realize(plat::Platform& platform, plat::HWND window) const;

  private:
    std::vector<PaletteEntry> entries_;
};

// Makes the 8-bit image use the palette's indices and colour table. 1 on success.
int Remap(DibImage& image, const GamePalette& palette);

}  // namespace gk
