// Buttons: the hit map, drawing by state, and the press, slide and release rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "gamekit/graphics/ButtonTable.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

using testing::ElementsAre;

// Drives a ButtonTable with mouse and key calls and checks what the player would see and what the
// game would be told. Records supplies the buttons, and the Buttons fixture joins them to a sheet,
// a half-size hit map, a layered screen, a status line and a Hooks object. Input goes through the
// hit map to a button id, then to a redraw on the screen and to calls on the hooks. Tests compare
// front-layer pixels with the sheet and read the hooks' event list in order. An id is an index
// into the records.
constexpr int kSplit = 9, kChip = 4, kOptions = 2, kNewGame = 16, kStatusBar = 1;
const gk::ButtonPicture kNone{};
// The key flag plus palette index 77; the keyed-picture test plants that index in its own sheet to
// see it left out.
constexpr int kSpriteKey = gk::kKeyFlag + 77;

// Writes the table's calls into one list, so a test can check their order as well as their
// presence. The two function members let a test change the table during an action or choose the
// look of a press.
struct Hooks : gk::ButtonHooks {
    bool PressSoundWanted(int id) override { return id != kChip || chipCanBeAdded; }
    void PlaySound(const char* path) override { events.push_back(std::string("sound ") + path); }
    void RecordClick(int id) override { events.push_back("record " + std::to_string(id)); }
    void LeftAction(int id) override {
        events.push_back("action " + std::to_string(id));
        if (onAction)
            onAction(id);
    }
    bool RightReacts(int id) override { return id == kChip; }
    void RightPress(int id) override { events.push_back("right press " + std::to_string(id)); }
    void RightAction(int id) override { events.push_back("right " + std::to_string(id)); }
    gk::PressLook LookOfPress(int id, int x, int y, const char* pressSound) override {
        // An unset std::function tests false, so tests that set no look get the base class's
        // choice.
        if (look)
            return look(id, x, y, pressSound);
        return gk::ButtonHooks::LookOfPress(id, x, y, pressSound);
    }
    bool chipCanBeAdded = true;
    std::function<void(int)> onAction;
    std::function<gk::PressLook(int, int, int, const char*)> look;
    std::vector<std::string> events;
};

std::vector<gk::ButtonRecord> Records() {
    // Ids run from 0 to 16; the slots not filled below stay default records.
    std::vector<gk::ButtonRecord> r(17);
    r[kStatusBar] = {gk::kButtonNoPicture, 0, 0, {}, 0, 0, 1, "Status bar", nullptr, true};
    // The picture list is indexed by state: disabled, enabled, pressed. Options starts enabled and
    // has a picture only for pressed. Its last flag is false, which keeps its clicks from being
    // recorded.
    r[kOptions] = {gk::kButtonKeyed,    560,  399, {kNone, kNone, {400, 500}}, 35, 43, 1, "Options",
                   "../wav/button.wav", false};
    r[kChip] = {gk::kButtonKeyed,  16,  338, {kNone, {400, 481}, {400, 481}}, 32, 24, 0, "Bet $1",
                "../wav/chip.wav", true};
    r[kSplit] = {gk::kButtonOpaque,   195, 404, {kNone, {450, 481}, {450, 523}}, 53, 42, 0, "Split",
                 "../wav/button.wav", true};
    // Has the same rectangle as Split and names Split in its last field. The hit map holds only
    // Split's id there, so this link is how a click reaches button 16.
    r[kNewGame] = {gk::kButtonOpaque,
                   195,
                   404,
                   {kNone, {510, 481}, {510, 523}},
                   53,
                   42,
                   0,
                   "Start a new game",
                   "../wav/button.wav",
                   true,
                   kSplit};
    return r;
}

struct Buttons : testing::Test {
    Buttons()
        : sheet(gfx_test::FontSheet()),
          font(gk::BitmapFont::ModuleFont(sheet)),
          hitMap(gfx_test::Patterned(320, 240,
                                     [](int x, int y) -> std::uint8_t {
                                         // Scales a screen rectangle to the 320 × 240 map. Split's
                                         // columns 195 to 247 become map columns 97 to 123, since
                                         // (195 + 53) / 2 = 124 is exclusive.
                                         auto in = [&](int bx, int by, int w, int h) {
                                             return x >= bx / 2 && x < (bx + w) / 2 &&
                                                    y >= by / 2 && y < (by + h) / 2;
                                         };
                                         if (in(195, 404, 53, 42))
                                             return kSplit;
                                         if (in(16, 338, 32, 24))
                                             return kChip;
                                         if (in(560, 399, 35, 43))
                                             return kOptions;
                                         if (in(6, 467, 580, 13))
                                             return kStatusBar;
                                         return 0;
                                     })),
          status(screen, font, gk::StatusField{6, 467, 580, 13}),
          table(Records(), screen, sheet, kSpriteKey, hooks, &status, window.platform.get()) {
        screen.Init(sheet);
        // Empties the dirty list, so tests can count the areas drawn from zero.
        screen.Reset(gk::ScreenBuffer::kResetDirty);
        table.SetHitMap(hitMap);
    }
    // What the button's area shows at its top-left pixel in the front layer.
    std::uint8_t ShownAt(int id) const {
        // Reads one pixel in from the corner, as SheetAt does, so the two agree when SheetAt is
        // given the origin of the picture shown.
        const gk::ButtonRecord& b = table.Record(id);
        return gfx_test::At(screen.Front(), b.x + 1, b.y + 1);
    }
    std::uint8_t SheetAt(int x, int y) const { return gfx_test::At(sheet, x + 1, y + 1); }
    // Members are built in this order, whatever the constructor's list says. The font needs the
    // sheet, the status line needs screen and font, and the table needs nearly all the others, so
    // it stays last.
    gk::DibImage sheet;
    gk::BitmapFont font;
    gk::DibImage hitMap;
    gk::ScreenBuffer screen;
    gfx_test::Window window;
    gk::StatusLine status;
    Hooks hooks;
    gk::ButtonTable table;
};

TEST_F(Buttons, HitMapIsReadAtHalfResolution) {
    EXPECT_EQ(table.ButtonAt(200, 410), kSplit);
    // The last pixel of Split: 247 / 2 = 123 and 445 / 2 = 222, the final map column and row of
    // its area.
    EXPECT_EQ(table.ButtonAt(247, 445), kSplit);
    EXPECT_EQ(table.ButtonAt(250, 410), 0);
    EXPECT_EQ(table.ButtonAt(17, 339), kChip);
    EXPECT_EQ(table.ButtonAt(639, 479), 0);
    // Outside the screen is -1, distinct from 0 for no button. In C++ -1 / 2 is 0, so halving
    // before the range check would put x = -1 on column 0.
    for (auto [x, y] : {std::pair{640, 10}, {10, 480}, {-1, 10}, {10, -2}})
        EXPECT_EQ(table.ButtonAt(x, y), -1) << x << "," << y;
    // With neither a hit map nor HitByRectangles, even a point on a button gives -1.
    gk::ButtonTable noMap(Records(), screen, sheet, kSpriteKey, hooks);
    EXPECT_EQ(noMap.ButtonAt(200, 410), -1);
}

TEST_F(Buttons, ASharedPlaceBelongsToTheSharingButtonWhileItIsEnabled) {
    table.Enable(kSplit);
    EXPECT_EQ(table.ButtonAt(200, 410), kSplit);
    // Both buttons are now enabled, and the sharing one wins although the map still says Split.
    table.Enable(kNewGame);
    EXPECT_EQ(table.ButtonAt(200, 410), kNewGame);
    table.Disable(kNewGame);
    EXPECT_EQ(table.ButtonAt(200, 410), kSplit);
}

// Without a hit map: Split and "Start a new game" share one rectangle (195, 404, 53 × 42),
// the chip lies at (16, 338, 32 × 24).
TEST_F(Buttons, ByRectanglesTheFirstEnabledButtonHoldingThePointIsHit) {
    gk::ButtonTable rects(Records(), screen, sheet, kSpriteKey, hooks);
    rects.HitByRectangles();
    EXPECT_EQ(rects.ButtonAt(200, 410), 0);  // nothing enabled there yet
    rects.Enable(kNewGame);
    EXPECT_EQ(rects.ButtonAt(200, 410), kNewGame);
    // Both are enabled again, but by rectangles the search order decides, not the sharing link.
    rects.Enable(kSplit);
    EXPECT_EQ(rects.ButtonAt(200, 410), kSplit);  // the lower id first
    rects.Enable(kChip);
    struct {
        // Far edges count as inside: the chip at 16 with width 32 is hit from 16 up to and
        // including 48. Points off the screen give 0 here, not the -1 of the hit map.
        int x, y, id;
    } cases[] = {{16, 338, kChip}, {48, 362, kChip},  // both corners, edges included
                 {49, 350, 0},     {30, 363, 0},     {15, 350, 0}, {195 + 53, 404 + 42, kSplit},
                 {-1, -1, 0},      {700, 10, 0}};
    for (const auto& c : cases) EXPECT_EQ(rects.ButtonAt(c.x, c.y), c.id) << c.x << "," << c.y;
    // The status bar is enabled but has no area.
    EXPECT_EQ(rects.ButtonAt(0, 0), 0);
    // Presses go by the rectangles too.
    rects.LeftDown(20, 340);
    rects.LeftUp(20, 340);
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/chip.wav", "record 4", "action 4"));
}

TEST_F(Buttons, AfterThePictureIsRestoredEveryButtonIsDrawnAgain) {
    table.Enable(kSplit);
    table.RedrawAll();
    // Puts the table's picture back behind the button table's back, so its remembered state no
    // longer matches the screen.
    screen.RestoreArea(0, 0, 640, 480);
    table.RedrawAll();  // as far as the table knows, Split still shows: nothing drawn
    EXPECT_EQ(ShownAt(kSplit), SheetAt(195, 404));
    // Sets the remembered state to disabled, which is what a bare table shows. The next RedrawAll
    // then sees a difference for the enabled Split and draws it.
    table.PictureRestored();
    EXPECT_EQ(table.Record(kSplit).drawnState, gk::kButtonDisabled);
    table.RedrawAll();
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
}

TEST_F(Buttons, DrawsThePictureOfEachStateOnceAndTheTableWhereThereIsNone) {
    table.DrawButton(kSplit, gk::kButtonEnabled);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
    // The far corner of the 53 × 42 picture, read in the back layer, shows that the whole area was
    // copied and not only its start.
    EXPECT_EQ(gfx_test::At(screen.Back(), 195 + 52, 404 + 41),
              gfx_test::At(sheet, 450 + 52, 481 + 41));
    table.DrawButton(kSplit, gk::kButtonEnabled);  // unchanged: not drawn again
    EXPECT_EQ(screen.Dirty().size(), 1u);
    table.DrawButton(kSplit, gk::kButtonPressed);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 523));
    // Split has no disabled picture, so its area is restored from the table, which is the sheet at
    // the button's own position.
    table.DrawButton(kSplit, gk::kButtonDisabled);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(195, 404));
    EXPECT_EQ(table.Record(kSplit).drawnState, gk::kButtonDisabled);

    screen.Reset(gk::ScreenBuffer::kResetDirty);
    table.DrawButton(kStatusBar, gk::kButtonEnabled);  // no picture: nothing drawn
    // Ids beyond the 17 records or below zero are ignored.
    table.DrawButton(99, gk::kButtonEnabled);
    table.DrawButton(-1, gk::kButtonEnabled);
    EXPECT_TRUE(screen.Dirty().empty());
}

TEST_F(Buttons, KeyedPicturesLeaveTheSpriteKeyOut) {
    gk::DibImage keyed = gfx_test::FontSheet();
    *keyed.PixelAddress(401, 501) = 77;  // the sprite key's index
    *keyed.PixelAddress(402, 501) = 78;
    // Only this table takes pictures from the altered sheet; the screen keeps the plain one as its
    // background, so a pixel left out shows a known value.
    gk::ButtonTable own(Records(), screen, keyed, kSpriteKey, hooks);
    own.DrawButton(kOptions, gk::kButtonPressed);
    // The pressed picture starts at (400, 500) and is drawn at (560, 399), so sheet pixel (401,
    // 501) lands on (561, 400). It holds the key, and the background stays.
    EXPECT_EQ(gfx_test::At(screen.Front(), 561, 400), gfx_test::At(sheet, 561, 400));
    EXPECT_EQ(gfx_test::At(screen.Front(), 562, 400), 78);
}

TEST_F(Buttons, RedrawAllShowsEnabledAndDisabledStates) {
    table.Enable(kSplit);
    table.RedrawAll();
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
    EXPECT_EQ(ShownAt(kChip), SheetAt(16, 338));  // disabled: the table, not drawn over
    // "Start a new game" takes the place: Split goes back to the table, then 16 is drawn.
    table.Disable(kSplit);
    table.Enable(kNewGame);
    // Restoring Split after drawing 16 would wipe out the new picture, because both cover the same
    // pixels.
    table.RedrawAll();
    EXPECT_EQ(ShownAt(kNewGame), SheetAt(510, 481));
    // The range includes its upper end: button 16 was the one showing, and its place goes back to
    // the table.
    table.DisableRange(9, 16);
    table.RedrawAll();
    EXPECT_EQ(ShownAt(kSplit), SheetAt(195, 404));
}

TEST_F(Buttons, PressSlideOffAndBackThenReleaseElsewhereDoesNothing) {
    table.Enable(kSplit);
    table.RedrawAll();
    // The pressed picture and the sound come with the press; recording and the action wait for the
    // release.
    table.LeftDown(200, 410);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 523));
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/button.wav"));
    table.MouseMove(300, 300, plat::MK_LBUTTON);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
    // Coming back with the button held restores the pressed look but does not sound again, as the
    // single event below shows.
    table.MouseMove(210, 420, plat::MK_LBUTTON);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 523));
    table.MouseMove(300, 300, plat::MK_LBUTTON);
    table.LeftUp(300, 300);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
    EXPECT_EQ(table.PressedButton(), 0);
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/button.wav"));
    EXPECT_EQ(table.Record(kSplit).lastClick, 0);
}

TEST_F(Buttons, ReleaseOnThePressedButtonRecordsAndActs) {
    table.Enable(kSplit);
    table.RedrawAll();
    // The action disables its own button while LeftUp is still running, so the final redraw has to
    // use the state found after the hook returns.
    hooks.onAction = [&](int id) { table.Disable(id); };
    table.LeftDown(200, 410);
    table.LeftUp(201, 411);
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/button.wav", "record 9", "action 9"));
    // A left click leaves 1 here; a right click leaves 2.
    EXPECT_EQ(table.Record(kSplit).lastClick, 1);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(195, 404));  // redrawn as the action left it

    hooks.events.clear();
    table.LeftDown(565, 405);
    table.LeftUp(565, 405);  // Options: not recorded
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/button.wav", "action 2"));
}

TEST_F(Buttons, WhereThePressLandsCanChooseItsLookAndSound) {
    table.Enable(kSplit);
    table.RedrawAll();
    // The upper half of the button shows it lit and sounds another sample.
    hooks.look = [](int, int, int y, const char* sound) {
        // Split covers y from 404 to 446, so 425 is its middle.
        return y < 425 ? gk::PressLook{gk::kButtonEnabled, "../wav/Hold.wav"}
                       : gk::PressLook{gk::kButtonPressed, sound};
    };
    table.LeftDown(200, 410);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
    table.MouseMove(300, 300, plat::MK_LBUTTON);
    table.MouseMove(210, 412, plat::MK_LBUTTON);  // back on it: still the lit look
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 481));
    table.LeftUp(210, 412);
    // The lower half passes on the sound it was given, so the button's own sample from its record
    // is played.
    table.LeftDown(200, 440);
    EXPECT_EQ(ShownAt(kSplit), SheetAt(450, 523));
    table.LeftUp(200, 440);
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/Hold.wav", "record 9", "action 9",
                                          "sound ../wav/button.wav", "record 9", "action 9"));
}

TEST_F(Buttons, DisabledButtonsIgnoreClicksAndKeys) {
    table.LeftDown(200, 410);
    table.LeftUp(200, 410);
    table.PressKey(kSplit);
    table.PressKey(0);
    // Beyond the last record, so it must be refused before the records are indexed.
    table.PressKey(40);
    EXPECT_TRUE(hooks.events.empty());
    table.Enable(kSplit);
    // A key acts at once: recorded and carried out, with no press sound.
    table.PressKey(kSplit);
    EXPECT_THAT(hooks.events, ElementsAre("record 9", "action 9"));
}

TEST_F(Buttons, ChipSoundOnlyWhenTheChipCanBeAddedAndRightClicksOnlyOnReactingButtons) {
    table.Enable(kChip);
    table.Enable(kSplit);
    // Only the sound is held back; the click itself is still recorded and acted on.
    hooks.chipCanBeAdded = false;
    table.LeftDown(20, 340);
    table.LeftUp(20, 340);
    EXPECT_THAT(hooks.events, ElementsAre("record 4", "action 4"));
    hooks.events.clear();
    table.RightDown(20, 340);
    table.RightUp(20, 340);
    // Split is enabled, but RightReacts refuses it, so neither its press nor its release reaches
    // the hooks.
    table.RightDown(200, 410);
    table.RightUp(200, 410);
    table.RightDown(20, 340);
    table.RightUp(300, 300);  // released elsewhere
    EXPECT_THAT(hooks.events, ElementsAre("right press 4", "right 4", "right press 4"));
    // Left by the one complete right click; the release elsewhere did not change it.
    EXPECT_EQ(table.Record(kChip).lastClick, 2);
}

TEST_F(Buttons, HoverPrintsTheHintOnceAndSetsTheCursor) {
    table.Enable(kSplit);
    table.MouseMove(200, 410, 0);
    EXPECT_EQ(status.Showing(), "Split");
    EXPECT_EQ(window.platform->CurrentCursor(), 106u);
    // Another message replaces the hint, so a hint printed again would be noticed.
    status.PrintStatusMsg("%s", "other");
    table.MouseMove(202, 412, 0);  // same button: no new hint
    EXPECT_EQ(status.Showing(), "other");
    table.MouseMove(20, 340, 0);  // disabled chip: no hint, arrow
    EXPECT_EQ(status.Showing(), "other");
    EXPECT_EQ(window.platform->CurrentCursor(), static_cast<plat::HCURSOR>(plat::IDC_ARROW));
    // Leaving for the disabled chip ended the hover, so coming back counts as a new one and prints
    // again.
    table.MouseMove(200, 410, 0);
    EXPECT_EQ(status.Showing(), "Split");
    // The mouse has not moved, so disabling the button under it must itself bring the arrow back.
    table.DisableRange(9, 16);
    EXPECT_EQ(window.platform->CurrentCursor(), static_cast<plat::HCURSOR>(plat::IDC_ARROW));
}

TEST_F(Buttons, MouseMessagesRouteToTheirHandlers) {
    table.Enable(kSplit);
    table.MouseInput(plat::WM_MOUSEMOVE, 200, 410, 0);
    table.MouseInput(plat::WM_LBUTTONDOWN, 200, 410, plat::MK_LBUTTON);
    EXPECT_EQ(table.PressedButton(), kSplit);
    table.MouseInput(plat::WM_LBUTTONUP, 200, 410, 0);
    EXPECT_THAT(hooks.events, ElementsAre("sound ../wav/button.wav", "record 9", "action 9"));
}

}  // namespace
