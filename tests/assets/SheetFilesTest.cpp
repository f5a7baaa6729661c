// A sheet written with the pictures its module remaps to its palette.
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "assets/paint/SheetFiles.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/GamePalette.h"
#include "tests/assets/AssetFiles.h"

namespace {

using art::Rgb;

// Gives a test a directory path under the system's temporary directory. SetUp only makes up the
// path and creates nothing; remove_all accepts a path that does not exist, so TearDown also works
// after a test that failed early.
class SheetSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps two runs at the same time from writing into one directory.
        dir_ = std::filesystem::temp_directory_path() / ("casino-set-" + std::to_string(seed()));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(SheetSetTest, ThePicturesShareOnePaletteThatHoldsEachOnesColours) {
    // The sheet is red with the sprite key in its corner; the other picture has colours
    // the sheet has none of.
    art::Canvas sheet(16, 8, {200, 30, 30});
    sheet.Set(0, 0, paint::kSpriteKey);
    art::Canvas other(24, 4, {20, 40, 200});
    other.Set(3, 2, {10, 220, 90});
    const Rgb shown{10, 12, 14};
    const auto written = paint::WriteSheetSet(
        {{&sheet, (dir_ / "a/Data.bmp").string()}, {&other, (dir_ / "a/Other.bmp").string()}},
        {.spriteKeyShown = shown});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].palette, written[1].palette);
    // A picture's pixel is an index, so it is looked up in the palette. The corner was set to the
    // sprite key but must come out as the colour given in spriteKeyShown.
    EXPECT_EQ(written[0].palette[written[0].At(0, 0)], shown);
    EXPECT_EQ(written[1].palette[written[1].At(3, 2)], (Rgb{10, 220, 90}));
    EXPECT_EQ(written[1].palette[written[1].At(0, 0)], (Rgb{20, 40, 200}));

    gk::DibImage a, b;
    ASSERT_EQ(a.LoadFromBytes(assets_test::ReadFile((dir_ / "a/Data.bmp").string())), 1);
    ASSERT_EQ(b.LoadFromBytes(assets_test::ReadFile((dir_ / "a/Other.bmp").string())), 1);
    EXPECT_EQ(b.Width(), 24);
    gk::GamePalette palette;
    ASSERT_EQ(palette.Create(a), 1);
    // Remap works on b itself, so its indices are copied first. They stay as they were only if b's
    // palette already agrees with the one made from the sheet.
    std::vector<std::uint8_t> before(b.Bits().begin(), b.Bits().end());
    ASSERT_EQ(gk::Remap(b, palette), 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), b.Bits().begin()));
}

}  // namespace
