// Writing a module's generated art: the sheet reduced to 256 colours with the keys at
// fixed entries, the hit map, the cursor and its hot spot, an icon. Each file is written
// whole or not at all; failures throw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/art/Palette.h"
#include "assets/paint/HitMap.h"
#include "assets/paint/Icons.h"
#include "assets/paint/Style.h"

namespace paint {

// The 8-bit sheet; a preview PNG of what it shows as well unless previewPath is empty.
void WriteSheet(const art::Canvas& sheet, const std::string& path, const std::string& previewPath);

// An 8-bit picture as written: its palette and the index of each pixel, top row first.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    art::Palette palette{};
    std::uint8_t At(int x, int y) const {
        return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
};

struct PictureFile {
    const art::Canvas* picture;
    std::string path;
};

// The colour the sprite key shows as where a sheet puts it on view (a sheet whose own
// corner is its key).
struct SheetLook {
    art::Rgb spriteKeyShown = kSpriteKeyShown;
};

// The sheet (first) and the other 8-bit pictures its module remaps to the sheet's palette,
// all on that one palette, so the remap changes none of their pixels. Returns them as
// written, in the same order.
std::vector<IndexedPicture> WriteSheetSet(const std::vector<PictureFile>& files,
                                          const SheetLook& look = {});
// What the picture shows, as RGBA.
std::vector<art::Rgba> Shown(const IndexedPicture& picture);
// Ids below buttonCount are shown as greys a viewer can tell apart; the bytes are the ids.
void WriteHitMap(const std::string& path, const HitMapSize& size,
                 const std::vector<std::uint8_t>& ids, int buttonCount);
// stem.png and stem.hot ("x y").
void WriteCursor(const std::string& stem, const Cursor& cursor);
void WritePicture(const std::string& path, const Picture& picture);

}  // namespace paint
