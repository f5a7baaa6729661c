// The main screen on the generated sheet: the name and balance, the icons and their
// descriptions, the buttons shown, hidden, hit and pressed, the waiting screen with its
// animation, the information panel with its countdown, and the transaction line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cash/screen/MainScreen.h"
#include "Cash/screen/ScreenButtons.h"
#include "Cash/screen/TextFit.h"
#include "tests/cash/ScreenProbe.h"

namespace cashtest {
namespace {

using cash::ScreenButton;
using B = ScreenButton;

// Writes sounds and actions into one list in the order they arrive, so a test can check their
// sequence as well as their content. Nothing empties it between presses, so a test that wants a
// fresh start clears it itself.
struct Hooks final : gk::ButtonHooks {
    void PlaySound(const char* path) override { events.push_back(std::string("sound ") + path); }
    void LeftAction(int id) override { events.push_back("action " + std::to_string(id)); }
    std::vector<std::string> events;
};

// OK is left out on purpose of this set, because it overlaps Continue. Tests that need OK enable
// it by name.
const cash::ButtonSet kMainButtons{B::kViewLog,  B::kDepositIcon, B::kWithdrawIcon,
                                   B::kContinue, B::kExit,        B::kHelp};

// gtest builds a new fixture for each test, so the selected icon, the enabled buttons and the
// countdown start afresh and tests may run in any order.
class Screen : public ::testing::Test {
  protected:
    // The order counts: the sheet is loaded and remapped first, because SetUp works on the
    // graphics and NearestIndex needs the palette made from the sheet. If the palette yields no
    // index, black becomes -1.
    Screen() {
        LoadGeneratedSheet(g);
        screen.SetUp(hooks, nullptr, 131);
        black = g.palette.NearestIndex(0, 0, 0).value_or(-1);
    }
    // Reads the back buffer at the moment the function is called, not a copy, so the same Pixels
    // would give other values after further drawing.
    Pixels Shown() const { return Of(g.screen.Back()); }
    Pixels Sheet() const { return Of(g.data); }
    // The text colour is read from the remapped sheet as a palette index, so the tests hold no
    // colour number of their own that a new sheet would make stale.
    int Ink() const { return *g.data.PixelAddress(0, 341); }
    // The waiting screen as it is restored: black, with the waiting picture.
    Pixels Waiting() const {
        // A screen point is moved to the picture's place in the sheet by taking off w.x, w.y and
        // adding the source corner. The right and bottom edges are exclusive: column w.x + w.width
        // is already black.
        return [this](int x, int y) {
            const L::Rect& w = L::kWaitingPicture;
            if (x < w.x || y < w.y || x >= w.x + w.width || y >= w.y + w.height)
                return black;
            return int{*g.data.PixelAddress(L::kWaitingPictureSource.x + x - w.x,
                                            L::kWaitingPictureSource.y + y - w.y)};
        };
    }
    // Checks pixels inside box alone. Ink that falls outside it is neither expected nor looked at,
    // so a box must reach past the text wherever an overflow should be noticed.
    TextCheck Text(std::string_view text, int x, int y, L::Rect box, const Pixels& behind) const {
        return CheckText(Shown(), behind, screen.Font(), Ink(), text, x, y, box);
    }
    // The button's area shows this picture of the sheet.
    int ShowsPicture(int index, L::Point picture) const {
        // Returns the number of differing pixels, so 0 means an exact match. The picture is passed
        // in because a button has both a normal and a pressed one.
        return Differing(Shown(), Area(L::ButtonOf(index)), Sheet(), picture);
    }
    // Takes the expected pixels from the same coordinates in behind. That works for Sheet()
    // because the main screen's background lies at the sheet's corner (0, 0), without an offset.
    int ShowsBackground(int index, const Pixels& behind) const {
        const L::Rect a = Area(L::ButtonOf(index));
        return Differing(Shown(), a, behind, {a.x, a.y});
    }
    void Main(bool offline) { screen.ShowMainScreen({"Alice", "$1234.50", offline}); }

    gk::ModuleGraphics g;
    Hooks hooks;
    // Must stay declared after g: members are built in the order of declaration, and this one is
    // constructed from g.
    cash::MainScreen screen{g};
    int black = -1;
};

TEST_F(Screen, TextsAreSetInTheSheetsOwnFontInThePixelsColour) {
    const gk::BitmapFont& font = screen.Font();
    EXPECT_EQ(font.Ink(), Ink());
    // The key is a wrapped palette index, hence MakeKey here and the & 0xFF in CheckText, which
    // brings it back to a plain pixel value.
    EXPECT_EQ(font.Key(), gk::MakeKey(*g.data.PixelAddress(0, 342)));
    // If ink and key were the same index, glyph pixels could not be told from the empty space
    // around them.
    EXPECT_NE(font.Ink(), *g.data.PixelAddress(0, 342));
    EXPECT_EQ(font.GlyphFor('A').sourceY, 356);
    EXPECT_EQ(font.GlyphFor('a').sourceY, 370);
    EXPECT_GT(font.GlyphFor('W').width, font.GlyphFor('i').width);
}

TEST_F(Screen, NameAndBalanceAreDrawnAtTheirPlaces) {
    Main(true);
    for (auto [text, box] : {std::pair{"Alice", L::kUserName}, {"$1234.50", L::kBalance}}) {
        const TextCheck c = Text(text, box.x, box.y, box, Sheet());
        EXPECT_EQ(c.wrong, 0) << text;
        // Guards the check above: a text with no glyph pixels would expect plain background and
        // could pass with wrong at 0.
        EXPECT_GT(c.inked, 20) << text;
    }
    // Above them the background is untouched.
    EXPECT_EQ(Differing(Shown(), {0, 0, 400, 59}, Sheet(), {0, 0}), 0);
}

TEST_F(Screen, TooLongANameOrBalanceIsCutToItsPlace) {
    const std::string name = "Maximilian Weatherby", balance = "$4673109999.42";
    screen.ShowMainScreen({name, balance, true});
    const std::string nameShown = cash::FitToLine(name, screen.Font(), L::kUserName.width);
    ASSERT_LT(nameShown.size(), name.size());
    ASSERT_GT(nameShown.size(), 5u);
    EXPECT_LE(screen.Font().TextWidth(nameShown), L::kUserName.width);
    // The box is widened from the name's own place to where the balance starts, so that ink
    // running past the allowed width is counted as wrong instead of going unseen.
    const L::Rect nameRow{L::kUserName.x, L::kUserName.y, L::kBalance.x - L::kUserName.x, 13};
    EXPECT_EQ(Text(nameShown, nameRow.x, nameRow.y, nameRow, Sheet()).wrong, 0);
    const std::string balanceShown = cash::FitToLine(balance, screen.Font(), L::kBalance.width);
    EXPECT_LT(balanceShown.size(), balance.size());
    EXPECT_EQ(Text(balanceShown, L::kBalance.x, L::kBalance.y, L::kBalance, Sheet()).wrong, 0);
}

// The mode and the icon together choose one of four descriptions. The name becomes the end of the
// test's name, so it must be unique and made of letters and digits.
struct IconCase {
    const char* name;
    bool offline;
    ScreenButton icon;
    const char* description;
};

// The texts are compared character by character, spelling and closing line breaks included, so a
// change to a description on the screen has to be made here as well.
const IconCase kIconCases[] = {
    {"DepositOnline", false, B::kDepositIcon,
     "This will allow you to choose from\nseveral different ways of transfering\nmoney to your "
     "casino account.\n(Via creditcard, wire transfer, bank\ndrafts etc)."},
    {"WithdrawOnline", false, B::kWithdrawIcon,
     "This will allow you to withdraw money\nfrom your casino account, and you can\nspecify how "
     "the money will be sent.\n(Via Wire transfer or bank draft).\n"},
    {"DepositOffline", true, B::kDepositIcon,
     "You are playing in local mode and\nthe deposited amount will be added\nto your local "
     "play-for-fun account.\n\nNo real money transfers will be made."},
    {"WithdrawOffline", true, B::kWithdrawIcon,
     "You are playing in local mode and\nthe withdrawn amount will be decresed\nfrom your local "
     "play-for-fun account.\n\nNo real money transfers will be made.\n"},
};

class Icons : public Screen, public ::testing::WithParamInterface<IconCase> {};

TEST_P(Icons, TheSelectedIconShowsItsPictureAndItsDescription) {
    const IconCase& c = GetParam();
    Main(c.offline);
    screen.SelectIcon(c.icon);
    EXPECT_EQ(screen.SelectedIcon(), c.icon);
    EXPECT_EQ(screen.Description(), c.description);
    const ScreenButton other = c.icon == B::kDepositIcon ? B::kWithdrawIcon : B::kDepositIcon;
    // The selected picture over the background, its corner's colour left out.
    const L::ButtonPlace& icon = L::ButtonOf(static_cast<int>(c.icon));
    // The left-out colour comes from the corner of the whole sheet, not from the corner of the
    // icon's picture.
    const int key = *g.data.PixelAddress(0, 0);
    int wrong = 0, opaque = 0;
    for (int y = 0; y < icon.size.height; ++y)
        for (int x = 0; x < icon.size.width; ++x) {
            const int picture = *g.data.PixelAddress(icon.pressed.x + x, icon.pressed.y + y);
            const int px = icon.place.x + x, py = icon.place.y + y;
            opaque += picture != key;
            // Where the picture holds the key colour the background must show through; elsewhere
            // the picture's own pixel must. A plain rectangle copy would fail here.
            wrong += Shown()(px, py) != (picture == key ? Sheet()(px, py) : picture);
        }
    EXPECT_EQ(wrong, 0);
    // Makes sure the picture is not nearly all key colour, in which case an icon never drawn would
    // pass the comparison.
    EXPECT_GT(opaque, 1000);
    // The icon that is not selected has no picture of its own on the screen: its area equals the
    // bare background.
    EXPECT_EQ(ShowsBackground(static_cast<int>(other), Sheet()), 0);
    const L::Rect& area = L::kDescriptionArea;
    const TextCheck text =
        Text(c.description, L::kDescriptionText.x, L::kDescriptionText.y, area, Sheet());
    EXPECT_EQ(text.wrong, 0);
    EXPECT_GT(text.inked, 500);
    // The selection survives the next main screen.
    Main(c.offline);
    EXPECT_EQ(screen.SelectedIcon(), c.icon);
    EXPECT_EQ(
        Text(c.description, L::kDescriptionText.x, L::kDescriptionText.y, area, Sheet()).wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Screen, Icons, ::testing::ValuesIn(kIconCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Screen, DepositIsSelectedAtStartAndOnlyIconsCanBeSelected) {
    EXPECT_EQ(screen.SelectedIcon(), B::kDepositIcon);
    // A button that is not an icon is ignored, and the earlier selection stays.
    screen.SelectIcon(B::kContinue);
    EXPECT_EQ(screen.SelectedIcon(), B::kDepositIcon);
}

TEST_F(Screen, EnabledButtonsShowTheirPictureAndDisabledOnesTheBackground) {
    Main(false);
    screen.EnableButtons(kMainButtons);
    for (int index : {L::kViewLog, L::kContinue, L::kExit})
        EXPECT_EQ(ShowsPicture(index, L::ButtonOf(index).normal), 0) << index;
    // OK is not drawn: right of the buttons it overlaps, its place is the background.
    EXPECT_GT(ShowsPicture(L::kOk, L::ButtonOf(L::kOk).normal), 0);
    // Continue's hit rectangle ends at x = 376, so this strip starts at 377, where a drawn OK
    // would show beside it.
    EXPECT_EQ(Differing(Shown(), {377, 169, 11, 26}, Sheet(), {377, 169}), 0);
    // The set replaces the former one rather than adding to it: View Log is missing here, so it is
    // disabled and its area goes back to the background.
    screen.EnableButtons({B::kDepositIcon, B::kWithdrawIcon, B::kContinue, B::kExit});
    EXPECT_EQ(ShowsBackground(L::kViewLog, Sheet()), 0);
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).normal), 0);
    screen.EnableButtons({});
    for (int index : {L::kViewLog, L::kContinue, L::kExit})
        EXPECT_EQ(ShowsBackground(index, Sheet()), 0) << index;
    // A main screen drawn again shows the buttons still enabled.
    screen.EnableButtons({B::kExit});
    Main(false);
    EXPECT_EQ(ShowsPicture(L::kExit, L::ButtonOf(L::kExit).normal), 0);
    EXPECT_FALSE(screen.Buttons().Enabled(L::kContinue));
}

TEST_F(Screen, OkShowsOnTheWaitingScreenAndIsNotDrawnAway) {
    Main(false);
    screen.EnableButtons(kMainButtons);
    screen.EnableButtons({});
    screen.StartWaiting(false);
    screen.EnableButtons({B::kOk});
    EXPECT_EQ(ShowsPicture(L::kOk, L::ButtonOf(L::kOk).normal), 0);
    // Continue, under it, stays the waiting screen.
    const L::Rect c = Area(L::ButtonOf(L::kContinue));
    // Ten columns from Continue's left edge, x = 294 to 303, are compared, because further right
    // OK's picture covers Continue's area.
    EXPECT_EQ(Differing(Shown(), {c.x, c.y, 10, c.height}, Waiting(), {c.x, c.y}), 0);
    screen.EnableButtons({});
    // Disabling OK changes its state but not the screen, unlike the other buttons tested. Its
    // picture goes when the main screen is drawn again.
    EXPECT_EQ(ShowsPicture(L::kOk, L::ButtonOf(L::kOk).normal), 0);
    EXPECT_FALSE(screen.Buttons().Enabled(L::kOk));
    Main(false);
    EXPECT_EQ(ShowsBackground(L::kOk, Sheet()), 0);
}

TEST_F(Screen, AButtonDisabledOnTheWaitingScreenLeavesTheWaitingScreen) {
    Main(false);
    screen.EnableButtons({B::kExit, B::kContinue});
    screen.StartWaiting(false);
    // Buttons still enabled when the waiting starts are shown on top of the waiting screen.
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).normal), 0);
    screen.EnableButtons({});
    // The area is restored from the screen now showing. Restoring from the sheet would leave a
    // patch of the main screen here.
    EXPECT_EQ(ShowsBackground(L::kContinue, Waiting()), 0);
    EXPECT_EQ(ShowsBackground(L::kExit, Waiting()), 0);
}

TEST_F(Screen, TheButtonUnderAPointIsTheFirstEnabledOneWhoseRectangleHoldsIt) {
    Main(false);
    screen.EnableButtons(
        {B::kViewLog, B::kDepositIcon, B::kWithdrawIcon, B::kContinue, B::kExit, B::kHelp, B::kOk});
    // An id of 0 means no button. Right and bottom edges count as inside: the deposit icon still
    // holds x = 148, the withdraw icon starts at 150, and 149 between them gives 0.
    struct {
        int x, y, id;
    } cases[] = {
        {294, 156, L::kContinue},
        {376, 181, L::kContinue},  // corners, edges included
        {305, 175, L::kContinue},  // over OK: the lower index
        {380, 190, L::kOk},
        {300, 190, L::kViewLog},
        {38, 93, L::kDepositIcon},
        {148, 173, L::kDepositIcon},
        {149, 100, 0},
        {150, 100, L::kWithdrawIcon},
        {293, 160, 0},
        {294, 243, L::kExit},
        {0, 0, 0},
    };
    gk::ButtonTable& buttons = screen.Buttons();
    for (const auto& c : cases) EXPECT_EQ(buttons.ButtonAt(c.x, c.y), c.id) << c.x << "," << c.y;
    // With Continue disabled, the shared point (305, 175) now falls to OK. The point (300, 190)
    // lies left of OK, so without View Log it gives 0.
    screen.EnableButtons({B::kOk});
    EXPECT_EQ(buttons.ButtonAt(305, 175), L::kOk);
    EXPECT_EQ(buttons.ButtonAt(300, 190), 0);
}

TEST_F(Screen, APressShowsThePressedPictureAndSoundsTheButtonAndTheReleaseActs) {
    Main(false);
    screen.EnableButtons(kMainButtons);
    gk::ButtonTable& buttons = screen.Buttons();
    buttons.LeftDown(300, 160);
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).pressed), 0);
    buttons.LeftUp(300, 160);
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).normal), 0);
    buttons.LeftDown(100, 120);  // an icon: nothing drawn, but it sounds and acts
    buttons.LeftUp(100, 120);
    // Action 6 is Continue, pressed at (300, 160), and action 3 the deposit icon, pressed at (100,
    // 120). In both pairs the sound comes before the action.
    EXPECT_EQ(hooks.events, (std::vector<std::string>{"sound ../wav/button.wav", "action 6",
                                                      "sound ../wav/button.wav", "action 3"}));
    // Without this the four earlier events would still be in the list, and the check that disabled
    // buttons stay silent would fail.
    hooks.events.clear();
    screen.EnableButtons({});
    buttons.LeftDown(300, 160);
    buttons.LeftUp(300, 160);
    EXPECT_TRUE(hooks.events.empty());
}

TEST(ScreenKeys, DWAndVStandForTheIconsAndViewLog) {
    struct {
        char c;
        int id;
    } cases[] = {{'d', L::kDepositIcon},
                 {'D', L::kDepositIcon},
                 {'w', L::kWithdrawIcon},
                 {'W', L::kWithdrawIcon},
                 {'v', L::kViewLog},
                 {'V', L::kViewLog},
                 {'c', -1},
                 {'e', -1},
                 {'\x1b', -1}};
    // A key without a button gives -1, not the 0 that ButtonAt gives for an empty point. Continue
    // and Exit have no letter, so 'c' and 'e' are among the -1 cases.
    for (const auto& c : cases) EXPECT_EQ(cash::ButtonForKey(c.c), c.id) << c.c;
}

TEST_F(Screen, TheWaitingScreenIsBlackAroundTheWaitingPicture) {
    Main(false);
    screen.StartWaiting(true);
    EXPECT_TRUE(screen.Waiting());
    EXPECT_EQ(Differing(Shown(), {0, 0, 400, 259}, Waiting(), {0, 0}), 0);
    // Two fixed points checked directly, since the comparison above relies on Waiting(), which
    // works from the same layout values as the screen.
    EXPECT_EQ(Shown()(5, 5), black);
    EXPECT_EQ(Shown()(399, 100), black);  // the picture is one column narrower
}

TEST_F(Screen, TheAnimationMovesEveryFourthFrameAfterSixteenThroughItsEightPictures) {
    Main(false);
    screen.StartWaiting(true);
    const L::Rect& a = L::kWaitingAnimation;
    std::vector<int> changes;  // the frame numbers at which the picture changed
    std::vector<int> shown;
    int last = -1;
    // Sixteen frames of rest, then a step every four: the first picture comes at 16 + 4 = 20 and
    // the tenth at 56. Ten steps go past the eight pictures, so the return to picture 0 at frame
    // 52 is covered too.
    for (int frame = 1; frame <= 16 + 4 * 10; ++frame) {
        screen.Tick();
        const int k = screen.AnimationFrame();
        // Until the first step the frame is -1 and the area must still be the plain waiting
        // picture.
        if (k == -1) {
            EXPECT_EQ(Differing(Shown(), a, Waiting(), {a.x, a.y}), 0) << frame;
            continue;
        }
        EXPECT_EQ(Differing(Shown(), a, Sheet(), L::AnimationFrame(k)), 0) << frame;
        if (k != last) {
            changes.push_back(frame);
            shown.push_back(k);
            last = k;
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{20, 24, 28, 32, 36, 40, 44, 48, 52, 56}));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    // The eight pictures differ from each other.
    for (int k = 1; k < L::kAnimationFrames; ++k)
        EXPECT_GT(
            Differing(Sheet(), {L::AnimationFrame(0).x, L::AnimationFrame(0).y, a.width, a.height},
                      Sheet(), L::AnimationFrame(k)),
            0)
            << k;

    screen.StopAnimation();
    EXPECT_FALSE(screen.Animating());
    // Twelve frames are three steps of a running animation, enough to show if it were still
    // moving.
    for (int i = 0; i < 12; ++i) screen.Tick();
    EXPECT_EQ(Differing(Shown(), a, Waiting(), {a.x, a.y}), 0);
}

TEST_F(Screen, WaitingWithoutTheAnimationKeepsItAtRest) {
    Main(false);
    screen.StartWaiting(false);
    // A started animation would show its first picture at frame 20, so 40 frames leave ample time
    // for one to appear.
    for (int i = 0; i < 40; ++i) screen.Tick();
    EXPECT_EQ(screen.AnimationFrame(), -1);
    const L::Rect& a = L::kWaitingAnimation;
    EXPECT_EQ(Differing(Shown(), a, Waiting(), {a.x, a.y}), 0);
}

TEST_F(Screen, ThePanelShowsItsTitleCentredAndItsTextAndCountsDownFifty) {
    Main(false);
    screen.StartWaiting(true);
    screen.ShowPanel("INFO", "Unknow error");
    EXPECT_EQ(screen.Countdown(), 50);
    // The title is centred over 259 columns from x = 25, with the half rounded down: a title 60
    // wide would start at 25 + 199 / 2 = 124.
    const int titleX = 25 + (259 - screen.Font().TextWidth("INFO")) / 2;
    const TextCheck title = Text("INFO", titleX, 64, {25, 59, 265, 25}, Waiting());
    EXPECT_EQ(title.wrong, 0);
    EXPECT_GT(title.inked, 10);
    const TextCheck text = Text("Unknow error", 25, 84, {25, 84, 265, 105}, Waiting());
    EXPECT_EQ(text.wrong, 0);
    EXPECT_GT(text.inked, 20);
    // One count per tick: 49 ticks take 50 to 1. Of the two ticks after that, the first reaches 0
    // and the second shows that it stays there.
    for (int i = 0; i < 49; ++i) screen.Tick();
    EXPECT_EQ(screen.Countdown(), 1);
    screen.Tick();
    screen.Tick();
    EXPECT_EQ(screen.Countdown(), 0);
    screen.SetCountdown(3);
    screen.Tick();
    EXPECT_EQ(screen.Countdown(), 2);
}

TEST_F(Screen, APanelWithoutTitleStartsItsTextAtTheCorner) {
    Main(false);
    screen.StartWaiting(true);
    // Drawn first so that the next panel has something to clear. The check covers the whole panel,
    // so any pixel left of the old texts counts as wrong.
    screen.ShowPanel("OLD TITLE", "old text that must go");
    screen.ShowPanel("", "\n\nTRANSFER DONE");
    // Without a title the text starts at y = 59 instead of 84. Its two leading line breaks are
    // kept and move the words down two lines.
    const TextCheck text = Text("\n\nTRANSFER DONE", 25, 59, L::kInformationPanel, Waiting());
    EXPECT_EQ(text.wrong, 0);
    EXPECT_GT(text.inked, 20);
}

TEST_F(Screen, ALongPanelTextIsBrokenAtItsSpacesWithinThePanel) {
    const std::string refusal = "You don't have enough money to take out that much";
    // The test needs a text wider than the panel; a shorter one would never be broken.
    ASSERT_GT(screen.Font().TextWidth(refusal), L::kInformationPanel.width);
    Main(true);
    screen.StartWaiting(true);
    screen.StopAnimation();
    screen.ShowPanel("INFO", refusal);
    const std::string shown = cash::FitToBox(refusal, screen.Font(), 265, 105);
    ASSERT_NE(shown.find('\n'), std::string::npos);
    std::string rejoined = shown;
    // A break takes the place of one space, so turning the breaks back into spaces must give the
    // original text exactly.
    std::replace(rejoined.begin(), rejoined.end(), '\n', ' ');
    EXPECT_EQ(rejoined, refusal);  // nothing lost
    EXPECT_EQ(Text(shown, 25, 84, {25, 84, 265, 105}, Waiting()).wrong, 0);
    // Right of the panel the waiting screen is untouched.
    EXPECT_EQ(Differing(Shown(), {290, 49, 110, 160}, Waiting(), {290, 49}), 0);
}

TEST_F(Screen, TheTransactionLineIsDrawnInTheLowerPartOfThePanel) {
    Main(false);
    screen.StartWaiting(true);
    screen.ShowPanel("TRANSACTION INFORMATION", "Sent.");
    const std::string line =
        "TransactionID# = 42.\nPlease refer to this number if you contact\nthe casino about "
        "this transaction.";
    screen.ShowTransactionLine(line);
    // The line has rows 155 to 208 to itself. The box for "Sent." below ends at row 143, so
    // neither check meets the other text's ink.
    const TextCheck c = Text(line, 25, 155, {25, 155, 265, 54}, Waiting());
    EXPECT_EQ(c.wrong, 0);
    EXPECT_GT(c.inked, 300);
    EXPECT_EQ(Text("Sent.", 25, 84, {25, 84, 265, 60}, Waiting()).wrong, 0);
}

TEST_F(Screen, TextsAreFittedToTheirBoxes) {
    const gk::BitmapFont& font = screen.Font();
    const int width = font.TextWidth("You don't have enough money");
    // Lines lie two pixels closer than the font height, but the first needs its full height: a
    // height of 13 would give 13 + 2 * 11 = 35 for three lines.
    const int oneLine = font.Height(), threeLines = font.Height() + 2 * (font.Height() - 2);
    // A break swallows its space, while leading spaces are kept and use up width, which pushes
    // "money" to the second line. Lines that do not fit in the height are dropped, down to an
    // empty text when the box is one pixel too low for a single line.
    struct {
        const char* text;
        int width, height;
        const char* fitted;
    } cases[] = {
        {"You don't have enough money", width, oneLine, "You don't have enough money"},
        {"You don't have enough money to take out", width, threeLines,
         "You don't have enough money\nto take out"},
        {"   You don't have enough money", width, threeLines, "   You don't have enough\nmoney"},
        {"a\nb\nc\nd", width, threeLines, "a\nb\nc"},
        {"a\nb", width, oneLine - 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cash::FitToBox(c.text, font, c.width, c.height), c.fitted) << c.text;
    // One word wider than the box is broken where it must be.
    const std::string word(60, 'W');
    const std::string broken = cash::FitToBox(word, font, 100, 200);
    EXPECT_GT(std::count(broken.begin(), broken.end(), '\n'), 2);
    // Walks the lines between breaks. The last has no break after it, so find gives npos and min
    // turns that into the text's end; start then passes the size and the loop stops.
    for (std::size_t start = 0, end; start <= broken.size(); start = end + 1) {
        end = std::min(broken.find('\n', start), broken.size());
        EXPECT_LE(font.TextWidth(broken.substr(start, end - start)), 100);
    }
    EXPECT_EQ(cash::FitToLine("Alice\nBob", font, 200), "Alice");
    // A width that exactly equals the text's is enough: "Ali" stays whole and is not cut to "Al".
    EXPECT_EQ(cash::FitToLine("Alice", font, font.TextWidth("Ali")), "Ali");
}

}  // namespace
}  // namespace cashtest
