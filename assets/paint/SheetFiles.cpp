/*
 * Reduces painted canvases to 8-bit pictures on one common palette and writes them, along with hit
 * maps, cursors and icons. A sheet set is stacked to choose the palette, each picture is indexed
 * against it, and then the two key entries are recoloured before encoding. Previews are made from
 * the indexed result, so they show the reduced colours rather than the canvas.
 */
#include "assets/paint/SheetFiles.h"

#include <algorithm>

#include "assets/art/Bmp.h"
#include "assets/art/Palette.h"
#include "assets/art/Png.h"
#include "assets/common/AtomicFile.h"
#include "assets/paint/Style.h"

namespace paint {

namespace {

// Keys first (the font key must be index 0: labels are drawn with index 0 as their key),
// then the colours every sheet needs exactly.
const std::vector<art::Rgb> kReserved = {kFontKey, kSpriteKey, kFontInk, kCardWhite,
                                         kBlack,   kCardRed,   kGold};
// Entries 0 and 1 are the two keys at the head of kReserved; this value and the Recolour calls
// depend on that order.
constexpr int kFirstVisible = 2;

void WriteText(const std::string& path, const std::string& text) {
    assets::WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

void WriteSheet(const art::Canvas& sheet, const std::string& path, const std::string& previewPath) {
    IndexedPicture written = WriteSheetSet({{&sheet, path}}).front();
    if (!previewPath.empty())
        art::WritePngRgba(previewPath, written.width, written.height, Shown(written));
}

std::vector<IndexedPicture> WriteSheetSet(const std::vector<PictureFile>& files,
                                          const SheetLook& look) {
    // One palette for all: chosen from the pictures stacked, the gaps in a reserved colour
    // so they count for nothing.
    int width = 0, height = 0;
    // Pictures are stacked vertically: 640 x 480 and 100 x 50 need a 640 x 530 canvas.
    for (const PictureFile& f : files) {
        width = std::max(width, f.picture->Width());
        height += f.picture->Height();
    }
    art::Canvas all(width, height, kFontKey);
    for (int y = 0; const PictureFile& f : files) {
        all.Paste(*f.picture, 0, y);
        y += f.picture->Height();
    }
    art::Palette palette = art::BuildPalette(all, kReserved);
    std::vector<IndexedPicture> out;
    for (const PictureFile& f : files)
        out.push_back({f.picture->Width(),
                       f.picture->Height(),
                       art::Quantise(*f.picture, palette, kFirstVisible),
                       {}});
    // Recolouring waits until every picture is indexed, because the canvases still hold the marker
    // colours. The indices stay as they are; what changes is the colour entries 0 and 1 show.
    art::Recolour(palette, 0, kFontKeyShown);
    art::Recolour(palette, 1, look.spriteKeyShown);
    // Files are written one by one, so if a later write throws, the earlier ones are already in
    // place.
    for (std::size_t i = 0; i < files.size(); ++i) {
        out[i].palette = palette;
        assets::WriteFileAtomically(
            files[i].path, art::EncodeBmp8(out[i].width, out[i].height, out[i].indices, palette));
    }
    return out;
}

std::vector<art::Rgba> Shown(const IndexedPicture& picture) {
    std::vector<art::Rgba> rgba;
    rgba.reserve(picture.indices.size());
    // Keys come out opaque too, in the colours their entries show.
    for (std::uint8_t i : picture.indices) {
        art::Rgb c = picture.palette[i];
        rgba.push_back({c.r, c.g, c.b, 255});
    }
    return rgba;
}

void WriteHitMap(const std::string& path, const HitMapSize& size,
                 const std::vector<std::uint8_t>& ids, int buttonCount) {
    // Ids as greys a viewer tells apart, spread evenly; the rest of the table as it comes.
    const int step = buttonCount > 1 ? 255 / (buttonCount - 1) : 0;
    art::Palette grey{};
    // With 4 buttons the step is 85, so ids 0 to 3 show as 0, 85, 170 and 255. A count of 1 gets
    // step 0, which avoids dividing by zero.
    for (int i = 0; i < 256; ++i) {
        auto v = static_cast<std::uint8_t>(i < buttonCount ? i * step : i);
        grey[static_cast<std::size_t>(i)] = {v, v, v};
    }
    assets::WriteFileAtomically(path, art::EncodeBmp8(size.width, size.height, ids, grey));
}

void WriteCursor(const std::string& stem, const Cursor& cursor) {
    WritePicture(stem + ".png", cursor.picture);
    WriteText(stem + ".hot",
              std::to_string(cursor.hotX) + " " + std::to_string(cursor.hotY) + "\n");
}

void WritePicture(const std::string& path, const Picture& picture) {
    art::WritePngRgba(path, picture.width, picture.height, picture.pixels);
}

}  // namespace paint
