// The machine's view on the generated sheet: cards turning, the pay-table lights, the coin
// slot, the coin tray and the card places, read back from the screen buffer's layers.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VP/protocol/Texts.h"
#include "VP/rules/HandCodes.h"
#include "VP/table/MachineView.h"

namespace {

namespace L = vp::layout;

std::vector<std::uint8_t> ReadSheet() {
    std::ifstream in(std::string(CASINO_DATA_DIR) + "/games/VP/res/Data.bmp", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes each call down as a line of text, in order, so a test can compare the whole sequence,
// including a sound that must not be played.
struct SoundLog final : vp::MachineSounds {
    void Play(const char* wave) override { log.push_back(std::string("play ") + wave); }
    void Loop(const char* wave) override { log.push_back(std::string("loop ") + wave); }
    void StopAll() override { log.push_back("stop"); }
    std::vector<std::string> log;
};

// Runs the real view on the real sheet without a window. A test makes the view draw, reads pixels
// from the front or back layer, compares them with the sheet, and calls EndFrame where a
// presentation would come.
class MachineViewTest : public ::testing::Test {
  protected:
    // The order matters. The palette is made from the loaded sheet, the sheet is remapped to it,
    // and only then are the screen and font made from the sheet, so that all of them hold the same
    // pixel indexes. SetUp comes last because view_ is constructed while graphics_ is still empty.
    MachineViewTest() : view_(graphics_, tables_) {
        EXPECT_EQ(graphics_.data.LoadFromBytes(ReadSheet()), 1);
        EXPECT_EQ(graphics_.palette.Create(graphics_.data), 1);
        EXPECT_EQ(gk::Remap(graphics_.data, graphics_.palette), 1);
        EXPECT_EQ(graphics_.screen.Init(graphics_.data), 1);
        graphics_.font = gk::BitmapFont::ModuleFont(graphics_.data);
        view_.SetUp();
        EndFrame();
    }
    // What a presentation does to the layers: this frame's overlays leave the front.
    void EndFrame() { graphics_.screen.Reset(gk::ScreenBuffer::kResetDirty); }
    // The front layer holds what this frame shows, overlays included; the back layer holds what
    // stays from frame to frame. All three readers return palette indexes, which can be compared
    // directly.
    int Front(int x, int y) const { return *graphics_.screen.Front().PixelAddress(x, y); }
    int Back(int x, int y) const { return *graphics_.screen.Back().PixelAddress(x, y); }
    int Sheet(int x, int y) const { return *graphics_.data.PixelAddress(x, y); }
    // Pixels of the back layer's rectangle equal to the sheet's rectangle at `sheet`.
    int BackMatches(L::Point at, L::Point sheet, L::Size s) const {
        // A count rather than a yes or no lets a test ask for a full match, width times height, or
        // only for a bound.
        int n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                n += Back(at.x + x, at.y + y) == Sheet(sheet.x + x, sheet.y + y);
        return n;
    }
    // Pixels of the front layer in the card place that differ from the machine behind it.
    int FrontCovered(int place) const {
        // The margin of four pixels also catches parts of a turned card that reach past its flat
        // outline. The machine's picture lies at the sheet's origin, so screen and sheet
        // coordinates are the same here.
        const auto p = L::CardPlace(place);
        int n = 0;
        for (int y = p.y - 4; y < p.y + L::kCard.height + 4; ++y)
            for (int x = p.x - 4; x < p.x + L::kCard.width + 4; ++x)
                n += Front(x, y) != Sheet(x, y);
        return n;
    }

    // The view is constructed from the tables and the graphics, so both have to be declared before
    // it.
    vp::SineTables tables_ = vp::SineTables::Build();
    gk::ModuleGraphics graphics_;
    vp::MachineView view_;
    SoundLog sounds_;
};

const gk::Card kAceOfSpades{gk::kSuitSpades, 1};
const gk::Card kKingOfHearts{gk::kSuitHearts, 13};

TEST_F(MachineViewTest, SineTablesHoldAQuarterTurnAt256) {
    // A full turn is 1024 steps, so 256 is 90 degrees and 512 is 180. Below, 1024 + 512 wraps to
    // 512, whose cosine is -1.
    EXPECT_FLOAT_EQ(tables_.Sin(256), 1.0f);
    EXPECT_NEAR(tables_.Cos(256), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(tables_.Cos(1024 + 512), -1.0f);  // angles wrap
}

TEST_F(MachineViewTest, TurnedCardIsATrapezoidNarrowingToEdgeOn) {
    // Flat: the corners are the place's, centred one row down.
    auto flat = vp::ProjectCard(tables_, 53, 73, 156, 267, 0, 0, 0);
    // The corners go round from the top left: top right, bottom right, bottom left. The far ones
    // lie at size minus one: 156 + 52 = 208 across, and 267 + 1 + 72 = 340 down.
    EXPECT_EQ(flat[0].x, 156);
    EXPECT_EQ(flat[0].y, 268);
    EXPECT_EQ(flat[2].x, 208);
    EXPECT_EQ(flat[2].y, 340);
    // An eighth of a turn: narrower, the near edge taller than the far one.
    auto turned = vp::ProjectCard(tables_, 53, 73, 156, 267, 0, 128, 0);
    // 128 steps are 45 degrees: 52 times the cosine, 0.707, is about 37.
    EXPECT_NEAR(turned[1].x - turned[0].x, 37, 2);
    const int leftHeight = turned[3].y - turned[0].y, rightHeight = turned[2].y - turned[1].y;
    EXPECT_NE(leftHeight, rightHeight);
    // What the near edge gains the far edge loses, so the two heights still add up to about twice
    // 72.
    EXPECT_NEAR(leftHeight + rightHeight, 2 * 72, 2);
    // A quarter turn: edge-on, a line.
    auto edge = vp::ProjectCard(tables_, 53, 73, 156, 267, 0, 256, 0);
    EXPECT_LE(std::abs(edge[1].x - edge[0].x), 1);
}

TEST_F(MachineViewTest, RotatedDrawingIsAOneFrameOverlayOfTheCard) {
    const auto face = vp::CardSpriteOf(kAceOfSpades);
    const auto at = L::CardPlace(2);
    vp::DrawRotatedCard(graphics_.screen, tables_,
                        {&graphics_.data, face.x, face.y, L::kCard.width, L::kCard.height}, at.x,
                        at.y, 0, 0, 0, view_.SpriteKey());
    // Unturned it is the card, give or take the half-texel inset, one row down.
    int same = 0, inside = 0;
    // Four pixels are left off on every side to stay clear of the rounded corners. A card of 53 by
    // 73 leaves 45 * 65 = 2925 pixels, of which more than nine tenths must match one row lower.
    for (int y = 4; y < L::kCard.height - 4; ++y)
        for (int x = 4; x < L::kCard.width - 4; ++x) {
            ++inside;
            same += Front(at.x + x, at.y + 1 + y) == Sheet(face.x + x, face.y + y);
        }
    EXPECT_GT(same, inside * 9 / 10);
    // The key is left out: the machine shows at the rounded corner.
    EXPECT_EQ(Front(at.x, at.y + 1), Sheet(at.x, at.y + 1));
    // The back layer must still show the bare machine in the card place: the turned card is an
    // overlay and never reaches that layer.
    EXPECT_EQ(BackMatches(at, at, L::kCard), L::kCard.width * L::kCard.height);
    EndFrame();
    EXPECT_EQ(FrontCovered(2), 0);
}

// The flip as its canvas sees it, frame by frame.
struct FlipRecorder final : vp::FlipCanvas {
    void ClearPlace(int place) override { log.push_back("clear " + std::to_string(place)); }
    void DrawTurned(int place, bool other, int angle) override {
        // "start" is the side that shows when the flip begins, "other" the side it ends on. The
        // number after the place is the angle.
        log.push_back((other ? "other " : "start ") + std::to_string(place) + " " +
                      std::to_string(angle));
    }
    void DrawFlat(int place) override { log.push_back("flat " + std::to_string(place)); }
    std::vector<std::string> log;
};

// The angle grows by 40 a frame. Six frames show the first side at 40 to 240. The next would be
// 280, past the quarter turn at 256, so it jumps half a turn to 280 + 512 = 792. Five frames then
// show the other side at 832 to 992, and 1032, past the full turn, ends flat: 6 + 1 + 5 + 1 = 13.
TEST(CardFlip, OnePlaceTurnsInThirteenFramesAndTheJumpFrameDependsOnTheKind) {
    // Only the frame of the jump differs between the kinds: it shows the other side, still the
    // first side, or, where the entry is null, draws nothing.
    struct Case {
        vp::FlipKind kind;
        const char* jumpFrame;
    } cases[] = {{vp::FlipKind::kDeal, "other 0 792"},
                 {vp::FlipKind::kDraw, "other 0 792"},
                 {vp::FlipKind::kTurnDownAfterHold, "start 0 792"},
                 {vp::FlipKind::kTurnDownBeforeBet, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        vp::CardFlip flip;
        FlipRecorder canvas;
        SoundLog sounds;
        flip.Start(c.kind, vp::CardFlip::Staggered({true, false, false, false, false}), true);
        int frames = 0;
        while (!flip.Step(canvas, sounds)) ++frames;
        // The loop counts only steps that return false, so the finishing step is added here. The
        // frame that draws nothing counts as well.
        EXPECT_EQ(frames + 1, 13);
        std::vector<std::string> want = {"clear 0"};
        for (int p = 40; p <= 240; p += 40) want.push_back("start 0 " + std::to_string(p));
        if (c.jumpFrame != nullptr)
            want.push_back(c.jumpFrame);
        for (int p = 832; p < 1032; p += 40) want.push_back("other 0 " + std::to_string(p));
        want.push_back("flat 0");
        EXPECT_EQ(canvas.log, want);
        // The sound loop starts once and is stopped once, however many frames the flip takes.
        EXPECT_EQ(sounds.log, (std::vector<std::string>{"loop ../wav/FlipCard.wav", "stop"}));
    }
}

TEST(CardFlip, StaggeredPlacesStartFiveFramesApartAndHeldOnesStayStill) {
    // Each place that turns starts 200 behind the one before, five frames of 40. Held places take
    // no slot: place 3 is the third to turn and so gets -400, not -600.
    auto p = vp::CardFlip::Staggered({true, false, true, true, false});
    EXPECT_EQ(p, (vp::CardFlip::Positions{0, vp::kFlipFlat, -200, -400, vp::kFlipFlat}));
    vp::CardFlip flip;
    FlipRecorder canvas;
    SoundLog sounds;
    flip.Start(vp::FlipKind::kDraw, p, false);
    int frames = 1;
    while (!flip.Step(canvas, sounds)) ++frames;
    // The last place starts ten frames late and then needs its own 13, so 23 frames in all.
    EXPECT_EQ(frames, 13 + 2 * 5);
    for (const auto& entry : canvas.log) {
        // The place is the digit after the first space in each kind of entry.
        const char place = entry[entry.find(' ') + 1];
        EXPECT_TRUE(place != '1' && place != '4') << entry;
    }
    // The stop at the end comes even when the flip was started without its sound.
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"stop"}));  // no flip sound asked for
    // Everything held: done at the first frame, nothing drawn.
    FlipRecorder still;
    SoundLog quiet;
    // The empty braces make all five flags false, so every place is flat from the start.
    flip.Start(vp::FlipKind::kDraw, vp::CardFlip::Staggered({}), true);
    EXPECT_FALSE(flip.Running());
    EXPECT_TRUE(flip.Step(still, quiet));
    EXPECT_TRUE(still.log.empty());
    EXPECT_TRUE(quiet.log.empty());
}

TEST_F(MachineViewTest, DealFlipTurnsTheBackIntoTheFaceWithItsHeldMarker) {
    view_.SetPlace(0, {kAceOfSpades, true});
    view_.SetPlace(1, {kKingOfHearts, false});
    view_.StartFlip(vp::FlipKind::kDeal, vp::CardFlip::Staggered({true, true, false, false, false}),
                    true);
    // Place 1 starts five frames after place 0, so in the first three frames it must not be
    // touched.
    for (int frame = 1; frame <= 3; ++frame) {
        view_.StepFlip(sounds_);
        EXPECT_GT(FrontCovered(0), 1000) << frame;  // turning, in the front layer only
        EXPECT_EQ(FrontCovered(1), 0) << frame;     // not started
        EndFrame();
    }
    // Three steps were already taken above. The whole flip lasts 13 frames for place 0 and five
    // more for the late start of place 1.
    int frames = 3;
    bool done = false;
    while (!done) {
        done = view_.StepFlip(sounds_);
        EndFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 13 + 5);
    const auto face = vp::CardSpriteOf(kAceOfSpades);
    // Flat at last: the face lies in the back layer, the held marker over it.
    EXPECT_EQ(BackMatches({L::CardPlace(0).x + 4, L::CardPlace(0).y + 50},
                          {face.x + 4, face.y + 50}, {L::kCard.width - 8, 15}),
              45 * 15);
    // Compares 30 by 8 pixels inside the marker, away from its keyed edge. Place 0 is held and
    // must match all 240; place 1 is not, and may match fewer than 100 by chance.
    auto marker = [](int place) {
        return L::Point{L::HeldMarkerPlace(place).x + 5, L::HeldMarkerPlace(place).y + 3};
    };
    const L::Point markerInside{L::kHeldMarkerSprite.x + 5, L::kHeldMarkerSprite.y + 3};
    EXPECT_EQ(BackMatches(marker(0), markerInside, {30, 8}), 240);
    EXPECT_LT(BackMatches(marker(1), markerInside, {30, 8}), 100);
    EXPECT_EQ(sounds_.log, (std::vector<std::string>{"loop ../wav/FlipCard.wav", "stop"}));
}

TEST_F(MachineViewTest, TurnDownEndsWithBacksAndBadCardsAreDrawnAsBacks) {
    view_.SetPlace(3, {kKingOfHearts, false});
    // Puts the king's face into the back layer first, so the back found at the end can only come
    // from the flip.
    view_.DrawPlace(3);
    view_.StartFlip(vp::FlipKind::kTurnDownBeforeBet,
                    vp::CardFlip::Staggered({false, false, false, true, false}), false);
    while (!view_.StepFlip(sounds_)) EndFrame();
    const auto at = L::CardPlace(3);
    EXPECT_EQ(BackMatches({at.x + 5, at.y + 5}, {L::kCardBack.x + 5, L::kCardBack.y + 5}, {40, 60}),
              2400);
    // A value below 1, a value above 13 and a suit past the four. Each must come out as the card
    // back, even with the held flag set; 40 * 60 = 2400 pixels must all match.
    for (gk::Card bad : {gk::Card{0, 0}, gk::Card{2, 14}, gk::Card{7, 3}}) {
        view_.SetPlace(4, {bad, true});
        view_.DrawPlace(4);
        const auto p = L::CardPlace(4);
        EXPECT_EQ(
            BackMatches({p.x + 5, p.y + 5}, {L::kCardBack.x + 5, L::kCardBack.y + 5}, {40, 60}),
            2400);
    }
}

TEST_F(MachineViewTest, PayTableColumnLightsAtOnceAndTheRowBlinksTwentyFiveFramesEach) {
    // Every pixel of the rectangle must equal the lit copy, so a half-lit row or column counts as
    // not lit.
    auto lit = [&](const L::Rect& r) {
        return BackMatches({L::kBoardOrigin.x + r.x, L::kBoardOrigin.y + r.y},
                           {L::kBoardLitOffset.x + r.x, L::kBoardLitOffset.y + r.y},
                           {r.width, r.height}) == r.width * r.height;
    };
    // Arrays count from 0 and codes and coins from 1: the royal flush, code 9, is row 8, and five
    // coins are column 4.
    const auto& royal = L::kBoardRows[8];
    view_.payTable.Set(5, vp::kRoyalFlush);
    // Set draws the column itself, while the row waits for the first Step.
    EXPECT_TRUE(lit(L::kBoardColumns[4]));
    EXPECT_FALSE(lit(royal));  // from the next frame on
    std::vector<bool> shown;
    for (int frame = 0; frame < 100; ++frame) {
        view_.payTable.Step();
        shown.push_back(lit(royal));
    }
    // The row blinks with a period of 50 frames. Frame 60 is 10 into its period and lit; frame 80
    // is 30 into it and dark.
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_EQ(shown[static_cast<unsigned>(frame)], frame % 50 < 25) << frame;
    // The money refresh follows the bet and keeps the row.
    view_.payTable.Set(2, vp::PayTableHighlight::kKeepRow);
    EXPECT_FALSE(lit(L::kBoardColumns[4]));
    EXPECT_TRUE(lit(L::kBoardColumns[1]));
    EXPECT_EQ(view_.payTable.Row(), vp::kRoyalFlush);
    // The turn-down puts every light out; codes outside 1..9 light nothing.
    for (int code : {0, 10, -7}) {
        // Zero coins light no column. A code outside 1 to 9 has to be turned into 0 before it is
        // used as an index: 10 would ask for row 9 and -7 for row -8, neither of which exists.
        view_.payTable.Set(0, code);
        for (int frame = 0; frame < 30; ++frame) view_.payTable.Step();
        EXPECT_EQ(view_.payTable.Row(), 0);
        EXPECT_EQ(view_.payTable.Column(), 0);
        for (const auto& r : L::kBoardRows) EXPECT_FALSE(lit(r));
        for (const auto& c : L::kBoardColumns) EXPECT_FALSE(lit(c));
    }
}

TEST_F(MachineViewTest, CoinDropsIntoTheSlotInEighteenFramesShowingOnlyAboveIt) {
    view_.coinIn.Start(sounds_);
    view_.coinIn.Start(sounds_);  // already dropping: no second coin
    EXPECT_EQ(sounds_.log, (std::vector<std::string>{"play ../wav/CoinIn.wav"}));
    int frames = 0;
    // Without this flag the test would also pass if no coin were drawn, as the check inside the
    // loop would then never run.
    bool coinSeen = false;
    while (view_.coinIn.Running()) {
        view_.coinIn.Step();
        // The front layer is read between Step and EndFrame, because the coin is an overlay that
        // EndFrame wipes away.
        const auto& a = L::kCoinSlotArea;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x)
                if (Front(x, y) != Sheet(x, y)) {
                    coinSeen = true;
                    // Nothing of the coin may show at or below the clip line, where it has gone
                    // into the slot.
                    ASSERT_LT(y, L::kCoinSlotClipY);
                }
        EndFrame();
        ++frames;
    }
    EXPECT_TRUE(coinSeen);
    EXPECT_EQ(frames, L::kCoinInFrames + 1);  // the last step clears the slot
}

// The amount is turned into whole coins, halved and kept between 1 and 10. 0.75 in quarters is 3
// coins and 1 cycle, 19.99 in ones is 19 coins and 9 cycles, and 5000 in fives is 1000 coins, cut
// down to 10 cycles.
TEST_F(MachineViewTest, PayoutRunsOneCycleOfEightPicturesPerTwoCoins) {
    struct Case {
        double amount, coinValue;
        int cycles;
    } cases[] = {{1, 1, 1},    {3, 1, 1},   {4, 1, 2},     {0.75, 0.25, 1},
                 {1, 0.25, 2}, {20, 1, 10}, {5000, 5, 10}, {19.99, 1, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        SoundLog sounds;
        view_.payout.Start(c.amount, c.coinValue, sounds);
        // Start already draws the first picture, so it counts as a frame before any Step.
        int frames = 1;
        EXPECT_EQ(BackMatches(L::kCoinTray, L::PayoutSprite(0), L::kPayout), 43 * 43);
        while (view_.payout.Running()) {
            view_.payout.Step(sounds);
            ++frames;
        }
        // Leaves the number of steps, eight to a cycle: 19.99 takes 72. The last step clears the
        // tray, as checked below, so the next case starts from an empty one.
        EXPECT_EQ(frames - 1, 8 * c.cycles);
        // One sound is played for each cycle, not for each coin.
        EXPECT_EQ(sounds.log.size(), static_cast<std::size_t>(c.cycles));
        EXPECT_EQ(BackMatches(L::kCoinTray, L::kCoinTray, L::kPayout), 43 * 43);  // cleared
    }
}

TEST_F(MachineViewTest, MoneyWindowsAreRedrawnWholeAndTheSelectorLightsOneCoin) {
    view_.ShowMoney({400, 12.5, 1234.75, 5});
    // Counts the pixels of a money window that differ from the bare machine, which is the text
    // drawn in it.
    auto inked = [&](L::Point at) {
        int n = 0;
        for (int y = 0; y < L::kMoneyWindow.height; ++y)
            for (int x = 0; x < L::kMoneyWindow.width; ++x)
                n += Back(at.x + x, at.y + y) != Sheet(at.x + x, at.y + y);
        return n;
    };
    const int wide = inked(L::kCreditsWindow);  // "$1234.75"
    EXPECT_GT(wide, inked(L::kBetWindow));      // "$5.00"
    EXPECT_GT(inked(L::kBetWindow), 20);
    view_.ShowMoney({0, 0, 0, 0});
    // The shorter text must leave less ink than the long one. Old digits left standing under the
    // new ones would keep the count up.
    EXPECT_LT(inked(L::kCreditsWindow), wide);
    // The first argument is the place to put out, the second the one to light; -1 means that none
    // was lit before.
    view_.ShowCoinValue(-1, 1);
    EXPECT_EQ(BackMatches(L::kCoinValuePlaces[1], L::kCoinValueSelected[1], L::kCoinValueSize),
              53 * 53);
    // Moving from place 1 to place 0 has to restore the machine's own picture at 1 as well as
    // light 0.
    view_.ShowCoinValue(1, 0);
    EXPECT_EQ(BackMatches(L::kCoinValuePlaces[1], L::kCoinValuePlaces[1], L::kCoinValueSize),
              53 * 53);
    EXPECT_EQ(BackMatches(L::kCoinValuePlaces[0], L::kCoinValueSelected[0], L::kCoinValueSize),
              53 * 53);
}

}  // namespace
