// A module's graphics brought up from its files, in order, and the palette and paint
// messages answered through a headless window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gamekit/graphics/GraphicsTexts.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/shell/ShellTexts.h"
#include "tests/graphics/GraphicsFixtures.h"
#include "tests/support/ModuleRig.h"

namespace {

using gfx_test::BmpShape;

// Writes bitmap files into a temporary res directory, brings gk::ModuleGraphics up from them
// against a headless window, and checks palette, remapped images and shown pixels. The window's
// file root is that temporary directory, so files have to be written before SetUp runs. Success is
// an empty optional; a failed step hands back its text. The tests then play the part of the window
// messages by calling the palette handlers directly.
struct Module : testing::Test {
    Module() { std::filesystem::create_directories(dir.path() / "res"); }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a following SetUp reads it.
    void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir.path() / "res" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Pixel values can be worked out by hand: (30, 2) holds 30 / 10 + 2 = 5, and (0, 481) holds
    // 481 - 256 = 225.
    static BmpShape Sheet() {
        BmpShape shape;
        shape.width = 700;
        shape.height = 560;
        shape.byte = [](int x, int y) { return static_cast<std::uint8_t>((x / 10 + y) % 256); };
        return shape;
    }
    // Eight vertical bands, 40 pixels wide, hold the indices 0 to 7. The table gives every index
    // one colour, so a remap by colour could not keep the bands apart.
    static BmpShape HitMap() {
        BmpShape shape;
        shape.width = 320;
        shape.height = 240;
        shape.colour = [](int) { return gk::RgbQuad{9, 9, 9, 0}; };  // never remapped
        shape.byte = [](int x, int) { return static_cast<std::uint8_t>(x / 40); };
        return shape;
    }
    std::optional<std::string> BringUp(gk::ModuleGraphics::Setup setup = {}) {
        return graphics.SetUp(*window.platform, window.hwnd, setup);
    }
    // Declared before the window, whose initializer already needs the directory's path.
    testing_support::TempDir dir;
    gfx_test::Window window{640, 480, dir.path().string()};
    gk::ModuleGraphics graphics;
};

TEST_F(Module, ComesUpFromItsFilesAndShowsThroughItsPalette) {
    Write("Data.bmp", gfx_test::MakeBmp(Sheet()));
    Write("BtnData.bmp", gfx_test::MakeBmp(HitMap()));
    gk::DibImage other(&graphics.lastError);
    gk::ModuleGraphics::Setup setup;
    // Runs inside SetUp and before the remap, so an image created here can still be listed in
    // remapAlso.
    setup.createImages = [&]() -> std::optional<std::string> {
        other.CreateBlank(8, 8);  // grey: remapped to the sheet's nearest colours
        return std::nullopt;
    };
    setup.remapAlso = {&other};
    ASSERT_EQ(BringUp(setup), std::nullopt);

    const plat::PaletteEntries* shown = window.platform->PaletteOf(window.hwnd);
    ASSERT_NE(shown, nullptr);
    // Entry 77 is blue 77, green 255 - 77 = 178 and red 539 - 512 = 27.
    gk::RgbQuad c = Sheet().colour(77);
    EXPECT_EQ((*shown)[77], (plat::Rgb{c.red, c.green, c.blue}));
    EXPECT_EQ(graphics.buttonMap.ColorTable()[3], (gk::RgbQuad{9, 9, 9, 0}));
    // Column 200 lies in band 200 / 40 = 5: the hit map kept its own indices.
    EXPECT_EQ(gfx_test::At(graphics.buttonMap, 200, 10), 5);
    EXPECT_EQ(gfx_test::At(other, 3, 3), *graphics.palette.NearestIndex(0, 0, 0));
    EXPECT_EQ(other.ColorTable()[0], Sheet().colour(0));
    EXPECT_EQ(graphics.KeyAt(30, 2), gk::MakeKey(5));
    EXPECT_EQ(graphics.font.Key(), graphics.KeyAt(0, 481));

    // Set before the palette query, because answering that query is what gets the window painted
    // here.
    window.paint = [&] { graphics.Paint(*window.platform, window.hwnd, {0, 0}); };
    EXPECT_EQ(graphics.QueryNewPalette(*window.platform, window.hwnd), 1);
    // 63 + 479 = 542, which wraps to 30 in a byte.
    EXPECT_EQ(window.Shown(639, 479), (63 + 479) % 256);
    EXPECT_EQ(window.Shown(25, 3), 5);
}

TEST_F(Module, PaletteChangesByOthersBringOurColoursBack) {
    Write("Data.bmp", gfx_test::MakeBmp(Sheet()));
    Write("BtnData.bmp", gfx_test::MakeBmp(HitMap()));
    ASSERT_EQ(BringUp(), std::nullopt);
    // An all-black palette stands for what another program left behind.
    plat::PaletteEntries other{};
    window.platform->SetPalette(window.hwnd, other);
    graphics.PaletteChanged(*window.platform, window.hwnd, window.hwnd);  // our own change
    EXPECT_EQ(*window.platform->PaletteOf(window.hwnd), other);
    // Any handle but our own counts as a foreign change and puts the module's palette back.
    graphics.PaletteChanged(*window.platform, window.hwnd, window.hwnd + 1);
    EXPECT_EQ(*window.platform->PaletteOf(window.hwnd), graphics.palette.Entries());

    // Without a SetUp there is no palette to offer, and the answer is 0.
    gk::ModuleGraphics none;
    EXPECT_EQ(none.QueryNewPalette(*window.platform, window.hwnd), 0);
}

TEST_F(Module, EachMissingPieceStopsTheStartWithItsText) {
    gk::ModuleGraphics::Setup failingImages;
    failingImages.createImages = [] { return std::optional<std::string>("own failure"); };
    // A 24-bit bitmap loads but carries no colour table to build the palette from.
    BmpShape deep = Sheet();
    deep.bitCount = 24;
    struct Case {
        const char* name;
        bool data, hitMap;
        BmpShape sheet;
        gk::ModuleGraphics::Setup setup;
        const char* text;
    } cases[] = {
        {"no sheet", false, true, Sheet(), {}, gk::kLoadDataBmpFailed},
        {"no hit map", true, false, Sheet(), {}, gk::kLoadBtnDataBmpFailed},
        {"other images", true, true, Sheet(), failingImages, "own failure"},
        {"sheet without a table", true, true, deep, {}, gk::kCreatePaletteFailed},
    };
    // Files left by the previous case are removed first, so a case sees just the files it asks
    // for.
    for (const Case& c : cases) {
        std::filesystem::remove(dir.path() / "res" / "Data.bmp");
        std::filesystem::remove(dir.path() / "res" / "BtnData.bmp");
        if (c.data)
            Write("Data.bmp", gfx_test::MakeBmp(c.sheet));
        if (c.hitMap)
            Write("BtnData.bmp", gfx_test::MakeBmp(HitMap()));
        gk::ModuleGraphics fresh;
        // An empty optional equals no text, so a start that wrongly succeeds fails the check too.
        EXPECT_EQ(fresh.SetUp(*window.platform, window.hwnd, c.setup), c.text) << c.name;
    }
    // The cashier has no hit map.
    gk::ModuleGraphics cashier;
    gk::ModuleGraphics::Setup noMap;
    // A null path skips the hit map step; BtnData.bmp is deleted below to prove that nothing asks
    // for it.
    noMap.hitMapPath = nullptr;
    noMap.screenWidth = 400;
    noMap.screenHeight = 259;
    std::filesystem::remove(dir.path() / "res" / "BtnData.bmp");
    Write("Data.bmp", gfx_test::MakeBmp(Sheet()));
    EXPECT_EQ(cashier.SetUp(*window.platform, window.hwnd, noMap), std::nullopt);
    EXPECT_EQ(cashier.screen.Width(), 400);
}

}  // namespace
