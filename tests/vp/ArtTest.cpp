// The generated machine: the sheet, lit board and hit map at the places the layout gives.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VP/table/TableLayout.h"
#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/GamePalette.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "tests/assets/SheetPixels.h"

namespace {

namespace L = vp::layout;

// Both bitmaps the fixtures load lie here. The generator test at the end compares its fresh output
// with the same data directory.
const std::string kRes = std::string(CASINO_DATA_DIR) + "/games/VP/res";

// A file that cannot be opened gives an empty vector and no error, so each caller has to check
// what it got.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sheet remapped to its own palette, as the module's start-up does.
class VpSheetTest : public ::testing::Test {
  protected:
    // Loaded and remapped once for the whole suite. The tests only read the sheet, so their order
    // does not matter.
    static void SetUpTestSuite() {
        sheet_ = new gk::DibImage();
        ASSERT_EQ(sheet_->LoadFromBytes(ReadFile(kRes + "/Data.bmp")), 1);
        gk::GamePalette palette;
        ASSERT_EQ(palette.Create(*sheet_), 1);
        // The copy has to be taken before Remap, which rewrites the sheet's own pixels. Comparing
        // the two afterwards tells whether any palette index moved.
        std::vector<std::uint8_t> before(sheet_->Bits().begin(), sheet_->Bits().end());
        ASSERT_EQ(gk::Remap(*sheet_, palette), 1);
        remapChanged_ = !std::equal(before.begin(), before.end(), sheet_->Bits().begin());
    }
    static void TearDownTestSuite() { delete sheet_; }
    static int At(int x, int y) { return *sheet_->PixelAddress(x, y); }
    static int At(L::Point p) { return At(p.x, p.y); }
    // Read from the remapped sheet rather than written as a number, so the tests follow whatever
    // index the sprite key has there.
    static int Key() { return At(L::kSpriteKeyPixel); }
    static std::set<int> Colours(L::Point p, L::Size s) {
        return sheet_test::Colours(*sheet_, p, s);
    }
    // Pixels in which the two rectangles differ.
    static int Differences(L::Point a, L::Point b, L::Size s) {
        return sheet_test::Differences(*sheet_, a, b, s);
    }
    // Static because the suite's set-up and tear-down are static. The suite owns the image and
    // deletes it in TearDownTestSuite.
    static gk::DibImage* sheet_;
    static bool remapChanged_;
};
gk::DibImage* VpSheetTest::sheet_ = nullptr;
bool VpSheetTest::remapChanged_ = false;

TEST_F(VpSheetTest, IsAnEightBitSheetOfTheLayoutsSizeWhosePaletteMapsOntoItself) {
    EXPECT_EQ(sheet_->Width(), L::kSheet.width);
    EXPECT_EQ(sheet_->Height(), L::kSheet.height);
    EXPECT_EQ(sheet_->Header().info.bitCount, 8);
    // The palette is made from the sheet itself, so remapping must leave every pixel index as it
    // was.
    EXPECT_FALSE(remapChanged_);
    // The font key is index 0 and the sprite key must be another index, so the two kinds of
    // cut-out never share a key. The checks below keep both off the machine's picture.
    EXPECT_EQ(At(L::kFontKeyPixel), 0);
    EXPECT_NE(Key(), 0);
    // Nothing on the machine itself is a key colour.
    EXPECT_FALSE(Colours({0, 0}, L::kTable).contains(Key()));
    EXPECT_FALSE(Colours({0, 0}, L::kTable).contains(0));
}

TEST_F(VpSheetTest, KeyedSpritesAreCutOutAndShowTheirInside) {
    struct Sprite {
        const char* name;
        L::Point at;
        L::Size size;
    };
    std::vector<Sprite> keyed = {{"card back", L::kCardBack, L::kCard},
                                 {"held marker", L::kHeldMarkerSprite, L::kHeldMarker},
                                 {"coin", L::kCoinSprite, L::kCoin},
                                 {"bet max", {640, 398}, L::kBetMaxButton},
                                 {"bet max pressed", {640, 451}, L::kBetMaxButton}};
    // Four rows of thirteen values add 52 faces to the five sprites above, so 57 sprites go
    // through the same checks.
    for (int row = 0; row < 4; ++row)
        for (int v = 1; v <= 13; ++v) keyed.push_back({"card", L::CardFace(row, v), L::kCard});
    for (const auto& s : keyed) {
        SCOPED_TRACE(s.name);
        // The first and last corner must be key and the middle must not. A sprite drawn a little
        // off its rectangle, or filled to the edges, fails here. The last pixel is at size minus
        // one: for a card 53 wide, column 52.
        EXPECT_EQ(At(s.at), Key());
        EXPECT_EQ(At(s.at.x + s.size.width - 1, s.at.y + s.size.height - 1), Key());
        EXPECT_NE(At(s.at.x + s.size.width / 2, s.at.y + s.size.height / 2), Key());
        // The key counts as one of the colours, so this asks for at least three more inside the
        // picture.
        EXPECT_GE(Colours(s.at, s.size).size(), 4u);
    }
    // Each face is a picture of its own.
    EXPECT_GT(Differences(L::CardFace(0, 1), L::CardFace(3, 1), L::kCard), 200);
    // The pair above has the same value from two rows, this one two values from the same row. A
    // face that ignored either its row or its value would fail one of them.
    EXPECT_GT(Differences(L::CardFace(1, 12), L::CardFace(1, 13), L::kCard), 200);
}

TEST_F(VpSheetTest, OpaqueSpritesHaveNoKeyAndDifferFromTheMachineBehindThem) {
    for (const auto& b : L::kButtons) {
        SCOPED_TRACE(b.hint);
        if (b.kind == L::kOpaque)
            for (auto p : {b.enabledPicture, b.pressedPicture}) {
                // These pictures are drawn without a key, so a key-coloured pixel in one would
                // show on the screen as it is.
                EXPECT_FALSE(Colours(p, b.size).contains(Key()));
                // More than a quarter of the pixels must change against the machine at the
                // button's place, so that a change of state can be seen.
                EXPECT_GT(Differences(p, b.place, b.size), b.size.width * b.size.height / 4);
            }
        // A negative x marks a button without a pressed picture. It must be tested before the
        // point is used to read the sheet.
        if (b.pressedPicture.x >= 0 && b.kind == L::kKeyed) {
            EXPECT_GT(Differences(b.pressedPicture, b.place, b.size), 50);
        }
    }
    for (int f = 0; f < L::kPayoutFrames; ++f) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(Colours(L::PayoutSprite(f), L::kPayout).contains(Key()));
        // Each frame is held against the empty tray. The check after the loop holds the first two
        // frames against each other, so the animation has to move.
        EXPECT_GT(Differences(L::PayoutSprite(f), L::kCoinTray, L::kPayout), 40);
    }
    EXPECT_GT(Differences(L::PayoutSprite(0), L::PayoutSprite(1), L::kPayout), 40);
    // The two arrays run in parallel: entry k of the selected pictures belongs to entry k of the
    // places.
    for (std::size_t k = 0; k < L::kCoinValuePlaces.size(); ++k)
        EXPECT_GT(Differences(L::kCoinValueSelected[k], L::kCoinValuePlaces[k], L::kCoinValueSize),
                  300);
}

TEST_F(VpSheetTest, LitBoardElementsLightOnlyTheirOwnRows) {
    // The layout gives board rectangles relative to the board. Adding the board's origin finds the
    // unlit pixels on the machine, and adding the lit offset finds the same rectangle in the lit
    // copy elsewhere on the sheet.
    auto board = [](const L::Rect& r) {
        return L::Point{L::kBoardOrigin.x + r.x, L::kBoardOrigin.y + r.y};
    };
    auto lit = [](const L::Rect& r) {
        return L::Point{L::kBoardLitOffset.x + r.x, L::kBoardLitOffset.y + r.y};
    };
    for (const auto& c : L::kBoardColumns)
        EXPECT_GT(Differences(lit(c), board(c), {c.width, c.height}), c.width * c.height / 2);
    // Hand codes count from 1 and the rows from 0, so code 1 is row 0.
    for (std::size_t code = 1; code <= L::kBoardRows.size(); ++code) {
        SCOPED_TRACE(code);
        const auto& r = L::kBoardRows[code - 1];
        // The bar is lower than for the columns: the strips a row shares with its neighbours look
        // the same lit and unlit, so they add nothing to the difference.
        EXPECT_GT(Differences(lit(r), board(r), {r.width, r.height}), r.width * r.height / 3);
        // Rows the neighbours share look the same lit and unlit, so lighting one row and
        // then unlighting its neighbour leaves no stripe.
        for (const auto& o : L::kBoardRows) {
            // The overlap runs from the lower of the two tops to the higher of the two bottoms.
            // Rows at 0 and 9, each 10 high, give top 9 and bottom 10: one shared line. Rows that
            // only touch give top equal to bottom and are skipped.
            int top = std::max(o.y, r.y), bottom = std::min(o.y + o.height, r.y + r.height);
            if (&o == &r || top >= bottom)
                continue;
            // Only the vertical overlap is worked out; x and width are taken from r.
            L::Rect shared{r.x, top, r.width, bottom - top};
            EXPECT_EQ(Differences(lit(shared), board(shared), {shared.width, shared.height}), 0);
        }
    }
}

// The hit map as the button table reads it.
class VpHitMapTest : public ::testing::Test {
  protected:
    // The checks are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    VpHitMapTest() {
        EXPECT_EQ(map_.LoadFromBytes(ReadFile(kRes + "/BtnData.bmp")), 1);
        // A blank sheet of the right size will do, as these tests look up buttons and never look
        // at drawn pixels.
        EXPECT_EQ(sheet_.CreateBlank(L::kSheet.width, L::kSheet.height), 1);
        EXPECT_EQ(screen_.Init(sheet_, L::kTable.width, L::kTable.height), 1);
        std::vector<gk::ButtonRecord> records(L::kButtonCount);
        for (const auto& b : L::kButtons) {
            // Records are placed by button id, not by their order in kButtons, so each id must lie
            // below kButtonCount.
            auto& r = records[static_cast<std::size_t>(b.id)];
            r.kind = b.kind;
            r.x = b.place.x;
            r.y = b.place.y;
            r.width = b.size.width;
            r.height = b.size.height;
            r.enabled = 1;
        }
        table_ = std::make_unique<gk::ButtonTable>(records, screen_, sheet_, gk::kOpaque, hooks_);
        table_->SetHitMap(map_);
    }
    // table_ is declared last and so destroyed first, before the screen, sheet and hooks it was
    // built with.
    gk::DibImage map_, sheet_;
    gk::ScreenBuffer screen_;
    gk::ButtonHooks hooks_;
    std::unique_ptr<gk::ButtonTable> table_;
};

TEST_F(VpHitMapTest, EveryButtonIsFoundAtItsPlaceAndHoldsReachUpOverTheirCards) {
    EXPECT_EQ(map_.Width(), L::kHitMap.width);
    EXPECT_EQ(map_.Height(), L::kHitMap.height);
    std::set<int> ids;
    for (int y = 0; y < map_.Height(); ++y)
        for (int x = 0; x < map_.Width(); ++x) ids.insert(*map_.PixelAddress(x, y));
    EXPECT_EQ(ids.size(), 22u);  // none, 1..20 and 22
    EXPECT_FALSE(ids.contains(21));
    for (const auto& b : L::kButtons) {
        SCOPED_TRACE(b.hint);
        EXPECT_EQ(table_->ButtonAt(b.place.x + b.size.width / 2, b.place.y + b.size.height / 2),
                  b.id);
    }
    for (int i = 0; i < L::kCardPlaces; ++i) {
        auto card = L::CardPlace(i);
        // Column 26 is the middle of a card 53 wide. Two rows below the card's top the hold button
        // must answer, and four rows above it nothing, which is id 0. The hold ids must follow
        // each other in the order of the places.
        EXPECT_EQ(table_->ButtonAt(card.x + 26, card.y + 2), L::kHold1 + i);
        EXPECT_EQ(table_->ButtonAt(card.x + 26, card.y - 4), 0);
    }
}

// Each generator run again into a fresh directory writes the same bytes.
TEST(VpGenerators, WriteTheSameBytesEveryTime) {
    // A random name keeps test runs at the same time out of each other's directory.
    std::random_device seed;
    const auto dir =
        std::filesystem::temp_directory_path() / ("casino-vp-" + std::to_string(seed()));
    // The sound generator is handed this directory as its target, so it is made before either
    // program runs.
    std::filesystem::create_directories(dir / "games/wav");
    // The command goes through a shell; the quotes keep a path with spaces as one argument.
    auto quoted = [](const std::string& path) { return "'" + path + "'"; };
    ASSERT_EQ(std::system((quoted(CASINO_ART_VP) + " " + quoted(CASINO_FONT_DIR) + " " +
                           quoted(dir.string()))
                              .c_str()),
              0);
    ASSERT_EQ(
        std::system((quoted(CASINO_SFX_VP) + " " + quoted((dir / "games/wav").string())).c_str()),
        0);
    for (const char* f :
         {"games/VP/res/Data.bmp", "games/VP/res/BtnData.bmp", "games/VP/res/Icon135.png",
          "games/wav/VpBtn.wav", "games/wav/Hold.wav", "games/wav/FlipCard.wav",
          "games/wav/CoinIn.wav", "games/wav/CashOut.wav", "games/wav/dmy.wav"}) {
        const auto fresh = ReadFile((dir / f).string());
        // ReadFile gives an empty vector for a missing file, so without this check a file missing
        // on both sides would compare as equal.
        EXPECT_FALSE(fresh.empty()) << f;
        EXPECT_EQ(fresh, ReadFile(std::string(CASINO_DATA_DIR) + "/" + f)) << f;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
