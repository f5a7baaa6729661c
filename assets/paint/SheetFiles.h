// Writing a module's generated art: the sheet reduced to 256 colours with the keys at
// fixed entries, the hit map, the cursor and its hot spot, an icon. Each file is written
// whole or not at all; failures throw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/paint/HitMap.h"
#include "assets/paint/Icons.h"

namespace paint {

// The 8-bit sheet; a preview PNG of what it shows as well unless previewPath is empty.
void WriteSheet(const art::Canvas& sheet, const std::string& path, const std::string& previewPath);
// Ids below buttonCount are shown as greys a viewer can tell apart; the bytes are the ids.
void WriteHitMap(const std::string& path, const HitMapSize& size,
                 const std::vector<std::uint8_t>& ids, int buttonCount);
// stem.png and stem.hot ("x y").
void WriteCursor(const std::string& stem, const Cursor& cursor);
void WritePicture(const std::string& path, const Picture& picture);

}  // namespace paint
