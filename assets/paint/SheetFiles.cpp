#include "assets/paint/SheetFiles.h"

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
constexpr int kFirstVisible = 2;

void WritePreview(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& indices, const art::Palette& palette) {
    std::vector<art::Rgba> rgba;
    rgba.reserve(indices.size());
    for (std::uint8_t i : indices) {
        art::Rgb c = palette[i];
        rgba.push_back({c.r, c.g, c.b, 255});
    }
    art::WritePngRgba(path, width, height, rgba);
}

void WriteText(const std::string& path, const std::string& text) {
    assets::WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

void WriteSheet(const art::Canvas& sheet, const std::string& path, const std::string& previewPath) {
    art::Palette palette = art::BuildPalette(sheet, kReserved);
    std::vector<std::uint8_t> indices = art::Quantise(sheet, palette, kFirstVisible);
    art::Recolour(palette, 0, kFontKeyShown);
    art::Recolour(palette, 1, kSpriteKeyShown);
    assets::WriteFileAtomically(path,
                                art::EncodeBmp8(sheet.Width(), sheet.Height(), indices, palette));
    if (!previewPath.empty())
        WritePreview(previewPath, sheet.Width(), sheet.Height(), indices, palette);
}

void WriteHitMap(const std::string& path, const HitMapSize& size,
                 const std::vector<std::uint8_t>& ids, int buttonCount) {
    // Ids as greys a viewer tells apart, spread evenly; the rest of the table as it comes.
    const int step = buttonCount > 1 ? 255 / (buttonCount - 1) : 0;
    art::Palette grey{};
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
