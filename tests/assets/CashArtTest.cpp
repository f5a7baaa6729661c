// The Cashier's generated data read back as the module reads it: the screen's sheet, the
// dialog's background and the card types' pictures on one palette, every region of the layout in
// its place, the text colour, the icons' key, the animation, and the generator's bytes the same
// every run.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cash/screen/ScreenLayout.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/GamePalette.h"
#include "tests/assets/SheetPixels.h"

namespace {

namespace L = cash::layout;

const std::string kRes = std::string(CASINO_DATA_DIR) + "/games/Cash/res";

// A missing file yields an empty vector, not an error; callers notice through a failed load or an
// explicit check for emptiness.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Right and bottom edges are exclusive, so rectangles that only touch don't overlap: x 0 with
// width 10 and x 10 fail the test 10 < 10.
bool Overlap(const L::Rect& a, const L::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// An empty rectangle is never inside, which also catches a layout entry left without a size. A
// rectangle may end exactly on the edge.
bool Inside(const L::Rect& r, L::Size s) {
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= s.width &&
           r.y + r.height <= s.height;
}

L::Rect Box(L::Point p, L::Size s) {
    return {p.x, p.y, s.width, s.height};
}

// Data.bmp and BGround.bmp loaded and remapped as the module's start-up does.
class CashSheetTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so the tests share these images and must not change them. The
    // palette is made from the sheet alone, and then both pictures are remapped to it.
    static void SetUpTestSuite() {
        sheet_ = new gk::DibImage();
        background_ = new gk::DibImage();
        palette_ = new gk::GamePalette();
        ASSERT_EQ(sheet_->LoadFromBytes(ReadFile(kRes + "/Data.bmp")), 1);
        ASSERT_EQ(background_->LoadFromBytes(ReadFile(kRes + "/BGround.bmp")), 1);
        ASSERT_EQ(palette_->Create(*sheet_), 1);
        for (gk::DibImage* image : {sheet_, background_}) {
            // The pixels are copied before the remap so that a change can be noticed; the flag
            // gathers the result over both pictures for the palette test.
            std::vector<std::uint8_t> before(image->Bits().begin(), image->Bits().end());
            ASSERT_EQ(gk::Remap(*image, *palette_), 1);
            remapChanged_ |= !std::equal(before.begin(), before.end(), image->Bits().begin());
        }
    }
    static void TearDownTestSuite() {
        delete sheet_;
        delete background_;
        delete palette_;
    }
    // The address is used unchecked, so the coordinates must lie within the sheet. The result is a
    // palette index, not a colour.
    static int At(int x, int y) { return *sheet_->PixelAddress(x, y); }
    static int At(L::Point p) { return At(p.x, p.y); }
    static int Key() { return At(L::kIconKeyPixel); }
    static int Ink() { return At(L::kTextColourPixel); }
    static std::set<int> Colours(const L::Rect& r) {
        return sheet_test::Colours(*sheet_, {r.x, r.y}, {r.width, r.height});
    }
    static int Differences(L::Point a, L::Point b, L::Size s) {
        return sheet_test::Differences(*sheet_, a, b, s);
    }
    // Rec. 601 brightness of a palette entry, 0..255.
    static double Brightness(int index) {
        const gk::PaletteEntry& e = palette_->Entry(index);
        return 0.299 * e.red + 0.587 * e.green + 0.114 * e.blue;
    }
    // Averages the brightness of each pixel's palette entry, since the indices themselves have no
    // order of brightness. The rectangle must not be empty.
    static double MeanBrightness(const L::Rect& r) {
        double sum = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) sum += Brightness(At(x, y));
        return sum / (r.width * r.height);
    }

    static gk::DibImage* sheet_;
    static gk::DibImage* background_;
    static gk::GamePalette* palette_;
    static bool remapChanged_;
};
gk::DibImage* CashSheetTest::sheet_ = nullptr;
gk::DibImage* CashSheetTest::background_ = nullptr;
gk::GamePalette* CashSheetTest::palette_ = nullptr;
bool CashSheetTest::remapChanged_ = false;

// Every picture the module copies out of the sheet, by name.
struct Region {
    std::string name;
    L::Rect at;
};

std::vector<Region> SheetRegions() {
    std::vector<Region> r;
    for (const auto& b : L::kButtons) {
        // A negative x marks a button state without a picture of its own in the sheet.
        if (b.normal.x >= 0)
            r.push_back({std::string(b.caption) + " normal", Box(b.normal, b.size)});
        if (b.pressed.x >= 0)
            r.push_back({std::string(b.caption) + " pressed", Box(b.pressed, b.size)});
    }
    r.push_back({"waiting picture", Box(L::kWaitingPictureSource,
                                        {L::kWaitingPicture.width, L::kWaitingPicture.height})});
    for (int k = 0; k < L::kAnimationFrames; ++k)
        r.push_back(
            {"frame " + std::to_string(k),
             Box(L::AnimationFrame(k), {L::kWaitingAnimation.width, L::kWaitingAnimation.height})});
    r.push_back({"text colour", Box(L::kTextColourPixel, {1, 1})});
    // The font counts as one block, 32 cells wide, from the top of its first row to the bottom of
    // its last, so nothing may be placed in the gaps between rows either.
    r.push_back({"font",
                 {0, L::kFontRows.front(), 32 * L::kFontCell,
                  L::kFontRows.back() + L::kFontHeight - L::kFontRows.front()}});
    // The screen's background lies at the sheet's origin, which is why other tests use screen
    // coordinates directly as sheet coordinates.
    r.push_back({"screen", Box({0, 0}, L::kScreen)});
    return r;
}

TEST_F(CashSheetTest, BothPicturesAreEightBitOnOnePaletteThatMapsOntoItself) {
    EXPECT_EQ(sheet_->Width(), L::kSheet.width);
    EXPECT_EQ(sheet_->Height(), L::kSheet.height);  // positive: bottom row first
    EXPECT_EQ(sheet_->BitCount(), 8);
    EXPECT_EQ(sheet_->ColorCount(), 256);
    EXPECT_EQ(background_->Width(), L::kDialogBackground.width);
    EXPECT_EQ(background_->Height(), L::kDialogBackground.height);
    EXPECT_EQ(background_->BitCount(), 8);
    EXPECT_EQ(palette_->Size(), 256);
    // The remap the module does changes no pixel of either: the background was written
    // on the sheet's palette.
    EXPECT_FALSE(remapChanged_);
    // Remapping could leave the pixels alone and the colours still differ, so all 256 table
    // entries are compared as well.
    const auto* a = sheet_->ColorTable();
    const auto* b = background_->ColorTable();
    EXPECT_TRUE(std::equal(a, a + 256, b));
    // The background is a picture, not a flat fill.
    std::set<int> colours;
    for (std::uint8_t v : background_->Bits()) colours.insert(v);
    EXPECT_GE(colours.size(), 40u);
}

TEST_F(CashSheetTest, CardTypePicturesAreCardsOnTheSheetsPaletteCutOutAtTheirCorners) {
    std::set<std::string> looks;
    for (int id : L::kCardTypePictureIds) {
        SCOPED_TRACE(id);
        gk::DibImage card;
        ASSERT_EQ(card.LoadFromBytes(ReadFile(kRes + "/Bitmap" + std::to_string(id) + ".bmp")), 1);
        EXPECT_EQ(card.Width(), L::kCardTypePicture.width);
        EXPECT_EQ(card.Height(), L::kCardTypePicture.height);
        EXPECT_EQ(card.BitCount(), 8);
        // Each card is remapped to the sheet's palette and must come out with the same indices, so
        // it can be drawn beside the sheet's pictures.
        std::vector<std::uint8_t> before(card.Bits().begin(), card.Bits().end());
        ASSERT_EQ(gk::Remap(card, *palette_), 1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), card.Bits().begin()));
        // Transparent where the corner's colour is: all four corners, not the middle.
        const int w = card.Width(), h = card.Height();
        const std::uint8_t key = *card.PixelAddress(0, 0);
        EXPECT_EQ(*card.PixelAddress(w - 1, 0), key);
        EXPECT_EQ(*card.PixelAddress(0, h - 1), key);
        EXPECT_EQ(*card.PixelAddress(w - 1, h - 1), key);
        std::set<int> colours;
        int transparent = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                colours.insert(*card.PixelAddress(x, y));
                transparent += *card.PixelAddress(x, y) == key;
            }
        // The four corner pixels already account for 4 of these, which leaves room for small
        // rounded corners but not for holes in the card's face.
        EXPECT_LT(transparent, 16);
        EXPECT_GE(colours.size(), 8u);
        // The set keeps equal pictures once, so the size check after the loop fails if two card
        // types look the same.
        looks.insert(std::string(before.begin(), before.end()));
    }
    EXPECT_EQ(looks.size(), L::kCardTypePictureIds.size());
}

TEST_F(CashSheetTest, EveryRegionLiesInItsPictureAndNoneOverlapsAnother) {
    const auto regions = SheetRegions();
    for (const Region& r : regions) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(Inside(r.at, L::kSheet));
        // Regions are told apart by address, not by name or position, so two entries with equal
        // rectangles are still reported as overlapping.
        for (const Region& o : regions)
            if (&o != &r) {
                EXPECT_FALSE(Overlap(r.at, o.at)) << "with " << o.name;
            }
    }
    // The panel is restored from the waiting picture's part under it.
    const L::Rect& w = L::kWaitingPicture;
    // The panel must have the same offset within the waiting picture in the sheet as on the
    // screen; otherwise restoring it would copy a shifted piece of the background.
    EXPECT_EQ(L::kInformationPanelSource.x - L::kWaitingPictureSource.x,
              L::kInformationPanel.x - w.x);
    EXPECT_EQ(L::kInformationPanelSource.y - L::kWaitingPictureSource.y,
              L::kInformationPanel.y - w.y);
    EXPECT_TRUE(Inside(L::kInformationPanel, L::kScreen));
    // Taking off the picture's origin turns the screen position into one relative to the picture,
    // so that it can be held against the picture's size.
    EXPECT_TRUE(Inside({L::kInformationPanel.x - w.x, L::kInformationPanel.y - w.y,
                        L::kInformationPanel.width, L::kInformationPanel.height},
                       {w.width, w.height}));
    EXPECT_TRUE(Inside(L::kDialogTabs, L::kDialogBackground));
}

TEST_F(CashSheetTest, WhatOneScreenShowsAtOnceDoesNotOverlap) {
    std::vector<Region> main = {{"user name", L::kUserName},
                                {"balance", L::kBalance},
                                {"description", L::kDescriptionArea}};
    for (int index : {L::kViewLog, L::kContinue, L::kExit})
        main.push_back(
            {L::ButtonOf(index).caption, Box(L::ButtonOf(index).place, L::ButtonOf(index).size)});
    std::vector<Region> waiting = {{"panel", L::kInformationPanel},
                                   {"animation", L::kWaitingAnimation},
                                   {"OK", Box(L::ButtonOf(L::kOk).place, L::kButton)}};
    for (const auto* screen : {&main, &waiting})
        for (const Region& r : *screen) {
            SCOPED_TRACE(r.name);
            EXPECT_TRUE(Inside(r.at, L::kScreen));
            for (const Region& o : *screen)
                if (&o != &r) {
                    EXPECT_FALSE(Overlap(r.at, o.at)) << "with " << o.name;
                }
        }
    // These are drawn over the waiting picture, so being on the screen isn't enough: they must lie
    // within that picture.
    for (const Region& r : waiting) {
        const L::Rect& w = L::kWaitingPicture;
        EXPECT_TRUE(
            Inside({r.at.x - w.x, r.at.y - w.y, r.at.width, r.at.height}, {w.width, w.height}))
            << r.name;
    }
    // The two icons are compared only with each other. They are left out of the main list because
    // their rectangles do reach into the description's field, as the icon test requires.
    const auto& deposit = L::ButtonOf(L::kDepositIcon);
    const auto& withdraw = L::ButtonOf(L::kWithdrawIcon);
    EXPECT_FALSE(Overlap(Box(deposit.place, deposit.size), Box(withdraw.place, withdraw.size)));
}

TEST_F(CashSheetTest, SelectedIconsAreCutOutByTheCornersColourAndLeaveTheDescriptionAlone) {
    const auto& deposit = L::ButtonOf(L::kDepositIcon);
    const auto& withdraw = L::ButtonOf(L::kWithdrawIcon);
    for (const auto* icon : {&deposit, &withdraw}) {
        SCOPED_TRACE(icon->caption);
        const L::Point p = icon->pressed;
        const L::Size s = icon->size;
        // Both upper corners must be key and the centre must not, so the icon is cut out at its
        // edges but has a solid middle.
        EXPECT_EQ(At(p), Key());
        EXPECT_EQ(At(p.x + s.width - 1, p.y), Key());
        EXPECT_NE(At(p.x + s.width / 2, p.y + s.height / 2), Key());
        EXPECT_GE(Colours(Box(p, s)).size(), 20u);
        // The icon's rows over the description's field are all key, so drawing the icon
        // never covers the text below it.
        const int overlap = icon->place.y + s.height - L::kDescriptionArea.y;
        // An icon at y 100 with height 80 over a description at y 170 overlaps it by 10, so its
        // last 10 rows must be key. Without any overlap the next check would look at an empty
        // strip.
        ASSERT_GT(overlap, 0);
        EXPECT_EQ(Colours({p.x, p.y + s.height - overlap, s.width, overlap}), std::set<int>{Key()});
        // Selected, it looks unlike the unselected icon the background shows.
        int changed = 0;
        // Key pixels are skipped because they aren't drawn. The rest are compared with the
        // background at the icon's place on the screen, and more than a third of the icon's area
        // has to differ.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                changed += At(p.x + x, p.y + y) != Key() &&
                           At(p.x + x, p.y + y) != At(icon->place.x + x, icon->place.y + y);
        EXPECT_GT(changed, s.width * s.height / 3);
    }
    // Two icons, not one twice.
    EXPECT_GT(Differences(deposit.pressed, withdraw.pressed, L::kIcon), 2000);
    // The key is the corner's colour and nothing else of the screen's.
    EXPECT_EQ(Colours({1, 0, L::kScreen.width - 1, L::kScreen.height}).count(Key()), 0u);
}

TEST_F(CashSheetTest, ButtonPicturesShowTheirStatesOverTheirSlots) {
    for (const auto& b : L::kButtons) {
        // Buttons without a normal picture, such as those shown only when selected, have no pair
        // of states to compare.
        if (b.normal.x < 0)
            continue;
        SCOPED_TRACE(b.caption);
        EXPECT_GE(Colours(Box(b.normal, b.size)).size(), 6u);
        EXPECT_GT(Differences(b.normal, b.pressed, b.size), b.size.width * b.size.height / 4);
        // What a disabled button leaves: the background, unlike the button.
        const L::Point under =
            b.index == L::kOk
                ? L::Point{b.place.x - L::kWaitingPicture.x + L::kWaitingPictureSource.x,
                           b.place.y - L::kWaitingPicture.y + L::kWaitingPictureSource.y}
                : b.place;
        // The OK button stands on the waiting picture, so its place is moved from the screen into
        // the sheet: x 300 on a picture at 200 whose source is at 700 gives 800. The other buttons
        // stand on the screen's background and need no shift.
        EXPECT_GT(Differences(b.normal, under, b.size), b.size.width * b.size.height / 2);
    }
}

TEST_F(CashSheetTest, TextsAreInTheColourOfTheirPixelAndReadOnTheirGrounds) {
    // The font's ink is that colour, its ground the key at the space's cell.
    const int key = At(L::kFontKeyPixel);
    // If ink and key were equal, the text would be transparent.
    EXPECT_NE(Ink(), key);
    // Row and column follow from the code: 'A' is 65, so column 65 % 32 = 1 and row 65 / 32 - 1 =
    // 1, the second. The space at 32 is left out because its cell holds no ink.
    for (int code = 33; code <= 125; ++code) {
        const L::Rect cell{L::kFontCell * (code % 32), L::kFontRows[code / 32 - 1], L::kFontCell,
                           L::kFontHeight};
        // The set must hold exactly these two, so an empty cell fails, and so does a glyph with
        // softened edges in a third colour.
        EXPECT_EQ(Colours(cell), (std::set<int>{key, Ink()})) << static_cast<char>(code);
    }
    // Light text on dark grounds: the fields, the description and the panel.
    const L::Rect panel{L::kInformationPanelSource.x, L::kInformationPanelSource.y,
                        L::kInformationPanel.width, L::kInformationPanel.height};
    // The panel is measured at its source in the sheet, the other three at their screen places. A
    // difference of 150 out of 255 is asked for on average over the ground.
    for (const L::Rect& ground : {L::kUserName, L::kBalance, L::kDescriptionArea, panel})
        EXPECT_GT(Brightness(Ink()) - MeanBrightness(ground), 150.0);
}

TEST_F(CashSheetTest, TheAnimationsFramesMoveAndLieOnTheWaitingPicture) {
    const L::Size size{L::kWaitingAnimation.width, L::kWaitingAnimation.height};
    // Where the animation's place on the screen falls within the waiting picture's source in the
    // sheet; the frames are compared with what lies there.
    const L::Point rest{L::kWaitingAnimation.x - L::kWaitingPicture.x + L::kWaitingPictureSource.x,
                        L::kWaitingAnimation.y - L::kWaitingPicture.y + L::kWaitingPictureSource.y};
    for (int k = 0; k < L::kAnimationFrames; ++k) {
        SCOPED_TRACE(k);
        const L::Point frame = L::AnimationFrame(k);
        // The last frame is compared with the first, so the loop has no standstill where it starts
        // over.
        const L::Point next = L::AnimationFrame((k + 1) % L::kAnimationFrames);
        EXPECT_GT(Differences(frame, next, size), 40);
        EXPECT_GT(Differences(frame, rest, size), 20);
        // Its edge is the waiting picture's, so the frame shows no seam.
        for (int i = 0; i < size.width; ++i) {
            // One index walks the frame's top row and its left column together, comparing each
            // pixel with the picture at rest.
            EXPECT_EQ(At(frame.x + i, frame.y), At(rest.x + i, rest.y));
            EXPECT_EQ(At(frame.x, frame.y + i), At(rest.x, rest.y + i));
        }
    }
}

// The generator run again into a fresh directory writes the same bytes; without its
// arguments or its fonts it fails and writes nothing.
class CashGenerator : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test processes that run at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / ("casino-cash-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    static int Run(const std::string& arguments) {
        // The arguments pass through a shell, so callers quote their paths and may redirect
        // output. The result is the system's status value, of which only zero or non-zero is used.
        return std::system(("'" + std::string(CASINO_ART_CASH) + "' " + arguments).c_str());
    }
    std::filesystem::path dir_;
};

TEST_F(CashGenerator, WritesTheSameBytesEveryTime) {
    ASSERT_EQ(Run("'" + std::string(CASINO_FONT_DIR) + "' '" + dir_.string() + "'"), 0);
    for (const char* f :
         {"Data.bmp", "BGround.bmp", "Bitmap145.bmp", "Bitmap146.bmp", "Bitmap147.bmp",
          "Bitmap149.bmp", "Cursor131.png", "Cursor131.hot", "Icon101.png"}) {
        const auto fresh = ReadFile((dir_ / "games/Cash/res" / f).string());
        // Checked apart from the comparison, because two missing files would both read as empty
        // and compare equal.
        EXPECT_FALSE(fresh.empty()) << f;
        EXPECT_EQ(fresh, ReadFile(kRes + "/" + f)) << f;
    }
}

TEST_F(CashGenerator, FailsWithoutItsArgumentsOrFontsAndWritesNothing) {
    // The redirection only hides the expected error text; the generator itself receives no
    // arguments.
    EXPECT_NE(Run("2>/dev/null"), 0);
    EXPECT_NE(Run("'" + dir_.string() + "/no-fonts' '" + dir_.string() + "/out' 2>/dev/null"), 0);
    // Not even the output directory may have been created, so a failed run leaves nothing that
    // could pass for a finished one.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

}  // namespace
