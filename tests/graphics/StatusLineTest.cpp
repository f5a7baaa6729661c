// The status line: formatting and its limit, what it can draw, the idle rhythm that brings
// the game's message back, and the mode text field.
#include <gtest/gtest.h>

#include <string>

#include "gamekit/graphics/GraphicsTexts.h"
#include "gamekit/graphics/StatusLine.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

struct Status : testing::Test {
    Status() : sheet(gfx_test::FontSheet()), font(gk::BitmapFont::ModuleFont(sheet)) {
        screen.Init(sheet);
    }
    gk::DibImage sheet;
    gk::BitmapFont font;
    gk::ScreenBuffer screen;
    gk::StatusLine status{screen, font, gk::StatusField{6, 467, 466, 13}};
};

TEST_F(Status, FormatsAndRefusesTextsOver280Characters) {
    status.PrintStatusMsg("Bet $%d, %s", 25, "ok");
    EXPECT_EQ(status.LastHint(), "Bet $25, ok");
    EXPECT_TRUE(status.PendingFlag());
    std::string longest(280, 'x');
    status.PrintStatusMsg("%s", longest.c_str());
    EXPECT_EQ(status.LastHint(), longest);
    status.PrintStatusMsg("%s!", longest.c_str());
    EXPECT_EQ(status.LastHint(), gk::kStatusTooLong);
    EXPECT_EQ(status.Showing(), gk::kStatusTooLong);
    std::string huge(5000, 'y');
    status.PrintStatusMsg("%s", huge.c_str());
    EXPECT_EQ(status.LastHint(), gk::kStatusTooLong);
}

TEST_F(Status, DrawsOnlyLettersDigitsAndBasicPunctuationAndStopsAtTheFieldEdge) {
    status.PrintStatusMsg("%s", "a[b]c_d{e}f~g\nh:Z");
    EXPECT_EQ(status.Showing(), "a b c d e f g h:Z");
    // Field 466 wide: glyphs of the made font 'x' are 1 + 120 % 9 = 4 wide, 5 with the gap.
    status.PrintStatusMsg("%s", std::string(200, 'x').c_str());
    EXPECT_EQ(status.Showing(), std::string(466 / 5, 'x'));
    // The field was restored first: nothing of the longer text is left beyond it.
    status.PrintStatusMsg("%s", "");
    EXPECT_EQ(gfx_test::At(screen.Back(), 6, 470), gfx_test::At(sheet, 6, 470));
}

TEST_F(Status, PendingTextComesBackAfterFiftyIdleFrames) {
    status.SetStatus("Place your bet %d", 1);
    EXPECT_EQ(status.Showing(), "");
    status.PrintStatusMsg("%s", "Split");  // a hint
    for (int frame = 0; frame < 15; ++frame) status.IdleTick(false);
    EXPECT_EQ(status.Showing(), "Split");
    status.IdleTick(false);  // the 16th: cleared
    EXPECT_EQ(status.Showing(), "");
    for (int frame = 16; frame < 50; ++frame) status.IdleTick(false);
    EXPECT_EQ(status.Showing(), "");
    status.IdleTick(false);
    EXPECT_EQ(status.Showing(), "Place your bet 1");
    EXPECT_FALSE(status.PendingFlag());
    // A hint sets the flag again: the pending text comes back once, not twice.
    status.PrintStatusMsg("%s", "Hit");
    status.PrintStatusMsg();
    EXPECT_EQ(status.Showing(), "Place your bet 1");
    status.PrintStatusMsg();
    EXPECT_EQ(status.Showing(), "Place your bet 1");
}

TEST_F(Status, BeingOverAnEnabledButtonHoldsTheCountAtZero) {
    status.SetStatus("%s", "Choose");
    for (int frame = 0; frame < 200; ++frame) status.IdleTick(true);
    EXPECT_EQ(status.IdleCounter(), 1);
    EXPECT_EQ(status.Showing(), "");
    for (int frame = 0; frame < 49; ++frame) status.IdleTick(false);
    EXPECT_EQ(status.Showing(), "");
    status.IdleTick(false);
    EXPECT_EQ(status.Showing(), "Choose");
}

TEST_F(Status, ModeTextIsCutToItsField) {
    // Made glyphs with their gaps: O 9, F 9, F 9, I 3, L 6, N 8 make 44; E (8) would pass 50.
    status.ShowModeText("OFFLINEOFFLINE");
    EXPECT_EQ(screen.Dirty().back(), (gk::ScreenRect{590, 467, 44, 13, true}));
    EXPECT_EQ(gfx_test::At(screen.Back(), 590, 470), gfx_test::kInk);
    EXPECT_EQ(gfx_test::At(screen.Back(), 639, 470), gfx_test::At(sheet, 639, 470));
}

}  // namespace
