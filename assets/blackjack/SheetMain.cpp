// casino-bj-art: writes the Black Jack picture sheet, its hit map, the cursor and the icons.
//   casino-bj-art FONT_DIR DATA_DIR [PREVIEW.png]
// DATA_DIR is the casino root; the files go to games/BJ/res and icons/.
#include <cstdio>
#include <exception>
#include <string>

#include "art/Bmp.h"
#include "art/Palette.h"
#include "art/Png.h"
#include "bj/table/TableLayout.h"
#include "blackjack/Icons.h"
#include "blackjack/Painters.h"
#include "common/AtomicFile.h"

namespace {

namespace L = bj::layout;

// Keys first (the font key must be index 0: labels are drawn with index 0 as their key).
const std::vector<art::Rgb> kReserved = {bjart::kFontKey,   bjart::kSpriteKey, bjart::kFontInk,
                                         bjart::kCardWhite, bjart::kBlack,     bjart::kCardRed,
                                         bjart::kGold};
// The two keys fill entries 0 and 1 of kReserved, so the first colour meant to be seen is entry 2,
// the font's ink. A key added to that list has to move this number too.
constexpr int kFirstVisible = 2;

// Paints in true colour, reduces to 8-bit indices and writes those with their palette; an empty
// preview path leaves the PNG out.
void WriteSheet(const bjart::Fonts& fonts, const std::string& res, const std::string& preview) {
    art::Canvas sheet = bjart::PaintSheet(fonts);
    art::Palette palette = art::BuildPalette(sheet, kReserved);
    std::vector<std::uint8_t> indices = art::Quantise(sheet, palette, kFirstVisible);
    // The keys change colour only after quantising. By then each pixel has its index, so just the
    // two palette entries move; done earlier, the sheet's key pixels would no longer match their
    // entries.
    art::Recolour(palette, 0, bjart::kFontKeyShown);
    art::Recolour(palette, 1, bjart::kSpriteKeyShown);
    assets::WriteFileAtomically(
        res + "/Data.bmp", art::EncodeBmp8(L::kSheet.width, L::kSheet.height, indices, palette));
    // Built from the indices and the recoloured palette, not from the canvas, so the PNG shows
    // what the reduction did to the colours. Alpha is 255 throughout, so the keys appear as solid
    // areas.
    if (!preview.empty()) {
        std::vector<art::Rgba> rgba;
        for (std::uint8_t i : indices) {
            art::Rgb c = palette[i];
            rgba.push_back({c.r, c.g, c.b, 255});
        }
        art::WritePngRgba(preview, L::kSheet.width, L::kSheet.height, rgba);
    }
}

void WriteHitMap(const std::string& res) {
    art::Palette grey{};
    // Ids are raw values; the table only makes the map readable in a viewer.
    for (int i = 0; i < 256; ++i) {
        // Button ids are spread over the grey scale, id 3 showing as 45, while the rest keep their
        // own value. The product must fit a byte, which holds up to id 17 (255).
        auto v = static_cast<std::uint8_t>(i < L::kButtonCount ? i * 15 : i);
        grey[static_cast<std::size_t>(i)] = {v, v, v};
    }
    assets::WriteFileAtomically(
        res + "/BtnData.bmp",
        art::EncodeBmp8(L::kHitMap.width, L::kHitMap.height, bjart::BuildHitMap(), grey));
}

void WriteText(const std::string& path, const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    assets::WriteFileAtomically(path, bytes);
}

void WritePictures(const std::string& res, const std::string& icons) {
    bjart::Picture cursor = bjart::PaintCursor();
    art::WritePngRgba(res + "/Cursor106.png", cursor.width, cursor.height, cursor.pixels);
    WriteText(res + "/Cursor106.hot",
              std::to_string(bjart::kCursorHotX) + " " + std::to_string(bjart::kCursorHotY) + "\n");
    bjart::Picture icon = bjart::PaintIcon(64);
    art::WritePngRgba(res + "/Icon133.png", icon.width, icon.height, icon.pixels);
    bjart::Picture large = bjart::PaintIcon(256);
    art::WritePngRgba(icons + "/casino.png", large.width, large.height, large.pixels);
}

}  // namespace

// Returns 2 for missing arguments, 1 for an exception and 0 on success. The outputs are written
// one after another, so a failure leaves the files finished before it in place.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: casino-bj-art FONT_DIR DATA_DIR [PREVIEW.png]\n");
        return 2;
    }
    try {
        bjart::Fonts fonts(argv[1]);
        std::string root = argv[2];
        std::string res = root + "/games/BJ/res";
        WriteSheet(fonts, res, argc > 3 ? argv[3] : "");
        WriteHitMap(res);
        WritePictures(res, root + "/icons");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-bj-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
