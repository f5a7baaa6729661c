// The cashier module on the rig with the generated art: its client drives the real main
// screen, the mouse and keys go through the screen's buttons, a press sounds and the
// cursor is the hand over an enabled button. The payment dialog is a stand-in the tests
// script (the dialogs are not part of this module yet); online, a scripted casino answers.
// With CASINO_SHOT_DIR set, the screens are also written there as pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "Cash/module/CashierGame.h"
#include "Cash/screen/ScreenTexts.h"
#include "Cash/screen/TextFit.h"
#include "tests/cash/CashierHarness.h"
#include "tests/cash/ScreenProbe.h"

namespace cashtest {
namespace {

using cash::DialogResult;
using cash::SessionState;

// The module as it runs, but answered by the scripted casino when one is given.
class TestCashier final : public cash::CashierGame {
  public:
    // The casino is borrowed, not owned, and must be alive whenever the rig runs frames. Null
    // means the module's own account server answers.
    TestCashier(plat::Platform& p, cash::DialogsMaker dialogs, const cash::EnvironmentLookup& env,
                ScriptedCasino* casino)
        : CashierGame(p, std::move(dialogs), env), casino_(casino) {}
    // The one place where online and offline tests part: the client side, screen and session are
    // the same, and only who reads the server's endpoint changes.
    int ServerStep(gk::ModuleContext& ctx, int user) override {
        return casino_ != nullptr ? casino_->Step(ctx.serverEndpoint)
                                  : CashierGame::ServerStep(ctx, user);
    }

  private:
    ScriptedCasino* casino_;
};

class Module : public ::testing::Test {
  protected:
    // Builds the rig and starts the module. A failed ASSERT in here returns from Open alone and
    // not from the test, so the tests check the state they need right afterwards.
    void Open(gk::AccountRecord account, ScriptedCasino* casino = nullptr,
              std::optional<std::vector<std::uint8_t>> casinoCfg = std::nullopt) {
        rig::RigOptions options = CashierRig::Options(account);
        options.dataDir = CASINO_DATA_DIR;
        options.casinoCfg = std::move(casinoCfg);
        const std::string tempDir = temp.path().string();
        // Answers TEMP with the fixture's own directory and leaves other names unset, so the
        // module's temporary file is looked for there and not in the machine's real one. The path
        // is captured by value because the lookup outlives this function.
        const cash::EnvironmentLookup env = [tempDir](std::string_view name) {
            return name == "TEMP" ? std::optional<std::string>(tempDir) : std::nullopt;
        };
        // Called by the game, which then owns the dialogs. The fixture keeps a plain pointer to
        // script them and to read what was opened; it is good for as long as the game lives.
        cash::DialogsMaker dialogs = [this](cash::CashierContext&) {
            auto made = std::make_unique<FakeDialogs>();
            fake = made.get();
            return made;
        };
        rig = std::make_unique<rig::ModuleRig>(options, [=](plat::Platform& p) {
            return std::make_unique<TestCashier>(p, dialogs, env, casino);
        });
        ASSERT_TRUE(rig->Start());
        // Taken after Start, as the game's graphics have to be loaded first. The expected buttons
        // and backgrounds are read from this picture.
        sheet = Of(game().context().graphics.data);
    }
    void OpenOffline() { Open(Account("Alice", "OFFLINE", 1234.5)); }

    cash::CashierGame& game() { return static_cast<cash::CashierGame&>(rig->Game()); }
    cash::MainScreen& screen() { return game().screen(); }
    SessionState state() { return game().session().state(); }
    // Checks the state before each frame and once more after the last, so a state reached in the
    // final frame still counts. A module that has ended gives false whatever its state.
    bool WaitState(SessionState want, int frames = 400) {
        for (int i = 0; i < frames && !rig->ended; ++i, rig->Frames(1))
            if (state() == want)
                return true;
        return !rig->ended && state() == want;
    }
    // Reads the picture at the moment a pixel is asked for, so a comparison sees the window as it
    // is then and not as it was when this was called.
    Pixels Window() const {
        return [this](int x, int y) { return rig->PictureAt(x, y); };
    }
    // The text colour is taken from a pixel of the data picture, as a palette index, so the checks
    // follow the art and hold no colour of their own.
    int Ink() { return *game().context().graphics.data.PixelAddress(0, 341); }
    // Compares the box with the text drawn over the given background. The tests look at wrong for
    // differences and at inked for how much was drawn, since a text with hardly any ink would
    // prove little.
    TextCheck Text(std::string_view text, int x, int y, L::Rect box, const Pixels& behind) {
        return CheckText(Window(), behind, screen().Font(), Ink(), text, x, y, box);
    }
    TextCheck Description() {
        return Text(screen().Description(), L::kDescriptionText.x, L::kDescriptionText.y,
                    L::kDescriptionArea, sheet);
    }
    // Gives the number of differing pixels, so 0 means the picture is shown. The same holds for
    // ShowsBackground.
    int ShowsPicture(int index, L::Point picture) {
        return Differing(Window(), Area(L::ButtonOf(index)), sheet, picture);
    }
    // Compares the button's area with the background at the same position, so 0 means that no
    // button is drawn there.
    int ShowsBackground(int index, const Pixels& behind) {
        const L::Rect a = Area(L::ButtonOf(index));
        return Differing(Window(), a, behind, {a.x, a.y});
    }
    // The expected waiting screen, composed pixel by pixel: the waiting picture in its rectangle
    // and black around it. If the palette offers no black, -1 is used, which is no palette index,
    // so the comparison fails instead of passing by chance.
    Pixels WaitingScreen() {
        const int black = game().context().graphics.palette.NearestIndex(0, 0, 0).value_or(-1);
        return [this, black](int x, int y) {
            const L::Rect& w = L::kWaitingPicture;
            if (x < w.x || y < w.y || x >= w.x + w.width || y >= w.y + w.height)
                return black;
            // Shifts from the window to the sheet: the rectangle's top left corner maps to
            // kWaitingPictureSource, and a pixel 10 further right to one 10 further right there.
            return sheet(L::kWaitingPictureSource.x + x - w.x,
                         L::kWaitingPictureSource.y + y - w.y);
        };
    }
    // Takes picture coordinates and adds the picture's origin, because injected mouse messages are
    // relative to the window. The frame afterwards lets the module handle the message.
    void Move(int x, int y, plat::WPARAM keys = 0) {
        rig->platform->InjectMouse(rig->ctx->mainWindow, plat::WM_MOUSEMOVE,
                                   x + rig->ctx->pictureOrigin.x, y + rig->ctx->pictureOrigin.y,
                                   keys);
        rig->Frames(1);
    }
    // Clicks the middle of the button, in picture coordinates; unlike Move, it adds no origin.
    void Press(int index) {
        const L::ButtonPlace& b = L::ButtonOf(index);
        rig->Click(b.place.x + b.size.width / 2, b.place.y + b.size.height / 2);
    }
    // The picture, when the run was asked to keep them.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("CASINO_SHOT_DIR");
        if (dir != nullptr) {
            EXPECT_TRUE(rig->Shot(std::filesystem::path(dir) / (name + ".png")));
        }
    }

    // Declared before rig and therefore destroyed after it, so the directory is still there while
    // the module is being taken down.
    rig::TempDir temp;
    std::unique_ptr<rig::ModuleRig> rig;
    FakeDialogs* fake = nullptr;
    Pixels sheet;
};

TEST_F(Module, StartsOfflineOnTheMainScreenWithNameBalanceAndTheDepositIcon) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    // One more frame after the state is reached, so the pixels are compared once the main screen
    // has had its chance to be drawn.
    rig->Frames(1);
    Shot("cash-main-offline");
    EXPECT_TRUE(rig->Commands().empty());  // nothing asked offline
    // The name and the balance are drawn at the top left of their boxes; 1234.5 appears with two
    // decimals as $1234.50.
    for (auto [text, box] : {std::pair{"Alice", L::kUserName}, {"$1234.50", L::kBalance}}) {
        const TextCheck c = Text(text, box.x, box.y, box, sheet);
        EXPECT_EQ(c.wrong, 0) << text;
        EXPECT_GT(c.inked, 20) << text;
    }
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kDepositIcon);
    EXPECT_EQ(screen().Description(), cash::txt::kDepositOffline);
    EXPECT_EQ(Description().wrong, 0);
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).normal), 0);
    EXPECT_EQ(ShowsPicture(L::kExit, L::ButtonOf(L::kExit).normal), 0);
    EXPECT_EQ(ShowsBackground(L::kViewLog, sheet), 0);  // online only
}

// Click and key must lead to the same selection, and the drawn description must change with it.
// Both letter cases are used: a small d and a capital W.
TEST_F(Module, ClicksAndKeysSelectTheIconsAndTheirDescriptions) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    Press(L::kWithdrawIcon);
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kWithdrawIcon);
    EXPECT_EQ(Description().wrong, 0);
    // Guards the check above it: a description that was hardly drawn would have little to compare.
    EXPECT_GT(Description().inked, 500);
    rig->Key('d');
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kDepositIcon);
    EXPECT_EQ(Description().wrong, 0);
    rig->Key('W');
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kWithdrawIcon);
    // A key held down repeats; the repeats are not presses.
    rig->platform->InjectChar(rig->ctx->mainWindow, 'd', true);
    rig->Frames(1);
    // Withdraw was chosen just before, so the selection would have jumped to deposit had the
    // repeat been taken as a press.
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kWithdrawIcon);
    // Selecting starts nothing; V offline does nothing at all.
    rig->Key('V');
    // Gives a transfer or a log the time to start before the test states that none did: the state
    // is idle, no box was shown and no dialog opened.
    rig->Frames(3);
    EXPECT_EQ(state(), SessionState::kIdle);
    EXPECT_TRUE(rig->platform->MessageBoxes().empty());
    EXPECT_TRUE(fake->dialogs.empty());
}

TEST_F(Module, ContinueStartsTheTransferOfTheSelectedIcon) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    rig->Key('W');
    Press(L::kContinue);
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    // The count matters more than the wait: the state is idle before the press as well, so idle
    // alone would not show that a dialog had been opened and left.
    ASSERT_EQ(fake->dialogs.size(), 1u);
    EXPECT_EQ(fake->dialogs[0].mode, cash::DialogMode::kWithdrawal);
    rig->Key('D');
    Press(L::kContinue);
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    ASSERT_EQ(fake->dialogs.size(), 2u);
    // The mode follows the icon selected at the time of the press, so the second transfer is a
    // deposit although the first was a withdrawal.
    EXPECT_EQ(fake->dialogs[1].mode, cash::DialogMode::kDeposit);
    // The dialog was left: the main screen again, the icon still the one chosen.
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kDepositIcon);
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).normal), 0);
}

TEST_F(Module, TheCursorIsTheHandOverAnEnabledButtonAndAPressSounds) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    Move(300, 160);
    EXPECT_EQ(rig->platform->CurrentCursor(), plat::HCURSOR{131});
    Move(300, 195);  // View log's place: disabled offline
    EXPECT_EQ(rig->platform->CurrentCursor(), plat::HCURSOR{plat::IDC_ARROW});
    // Forgets what was heard so far, so the list below holds the press's sound and nothing
    // earlier.
    rig->platform->audio().ClearEvents();
    // Pressed and released by separate messages instead of a click, so the pressed picture can be
    // seen in between. The point lies on the Exit button.
    rig->platform->InjectMouse(rig->ctx->mainWindow, plat::WM_LBUTTONDOWN,
                               300 + rig->ctx->pictureOrigin.x, 230 + rig->ctx->pictureOrigin.y,
                               plat::MK_LBUTTON);
    rig->Frames(1);
    EXPECT_EQ(rig->platform->audio().WavesHeard(), (std::vector<std::string>{"../wav/button.wav"}));
    EXPECT_EQ(ShowsPicture(L::kExit, L::ButtonOf(L::kExit).pressed), 0);
    // Slid off, the press ends with nothing done.
    Move(200, 20, plat::MK_LBUTTON);
    // The move carried MK_LBUTTON, so the button is up again because the mouse left it and not
    // because it was released.
    EXPECT_EQ(ShowsPicture(L::kExit, L::ButtonOf(L::kExit).normal), 0);
    // Released away from Exit. The frames after it would let a wrongly accepted press reach the
    // session before endRequested is read.
    rig->platform->InjectMouse(rig->ctx->mainWindow, plat::WM_LBUTTONUP,
                               200 + rig->ctx->pictureOrigin.x, 20 + rig->ctx->pictureOrigin.y);
    rig->Frames(3);
    EXPECT_FALSE(game().session().endRequested());
}

TEST_F(Module, WithSoundEffectsOffAPressIsSilent) {
    // Casino.cfg: maximised, animations, sound effects off, music.
    Open(Account("Alice", "OFFLINE", 1234.5), nullptr,
         std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    // The selection has to change, otherwise the silence could simply mean that the click was
    // lost.
    Press(L::kWithdrawIcon);
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kWithdrawIcon);
    EXPECT_TRUE(rig->platform->audio().WavesHeard().empty());
}

TEST_F(Module, ARefusedWithdrawalShowsTheServersTextOnThePanelUntilOk) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    // Queued before Continue is pressed, because the dialog takes its script when it opens. 5000
    // is more than the 1234.50 in the account, so the account server refuses.
    fake->scripts.push_back(Order(DialogResult::kAccepted, cash::kPageBankDraft, "5000"));
    rig->Key('W');
    Press(L::kContinue);
    ASSERT_TRUE(WaitState(SessionState::kWaitForOk));
    rig->Frames(1);
    Shot("cash-refused");
    const std::string refusal = "You don't have enough money to take out that much";
    // Broken into lines by the module's own function for the same 265 by 105 box that is compared
    // below, so the expected line ends are those of the panel.
    const std::string shown = cash::FitToBox(refusal, screen().Font(), 265, 105);
    // Centres the title in 259 pixels from x 25: a title 59 wide would start at 25 + 200 / 2 =
    // 125. The division drops a half pixel, and the expected position has to do the same.
    const int titleX = 25 + (259 - screen().Font().TextWidth("INFO")) / 2;
    EXPECT_EQ(Text("INFO", titleX, 64, {25, 59, 265, 25}, WaitingScreen()).wrong, 0);
    const TextCheck text = Text(shown, 25, 84, {25, 84, 265, 105}, WaitingScreen());
    EXPECT_EQ(text.wrong, 0);
    // A refusal that left the panel almost empty must not pass.
    EXPECT_GT(text.inked, 300);
    // Only OK shows; the animation is at rest.
    EXPECT_EQ(ShowsPicture(L::kOk, L::ButtonOf(L::kOk).normal), 0);
    // Exit is not just disabled but gone: its place shows the waiting screen's background.
    EXPECT_EQ(ShowsBackground(L::kExit, WaitingScreen()), 0);
    const L::Rect& a = L::kWaitingAnimation;
    // No frame of the animation is left in its area, as there is nothing to wait for while the
    // panel asks for OK.
    EXPECT_EQ(Differing(Window(), a, WaitingScreen(), {a.x, a.y}), 0);
    rig->Key('D');  // the icons are disabled
    EXPECT_EQ(screen().SelectedIcon(), cash::ScreenButton::kWithdrawIcon);

    // OK is what leads back to idle; until then the refusal stays on the panel.
    Press(L::kOk);
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    rig->Frames(1);
    EXPECT_EQ(Text("$1234.50", L::kBalance.x, L::kBalance.y, L::kBalance, sheet).wrong, 0);
    EXPECT_EQ(ShowsPicture(L::kContinue, L::ButtonOf(L::kContinue).normal), 0);
    // The balance on the screen is rounded to two decimals, so the record itself is compared too.
    EXPECT_DOUBLE_EQ(rig->ctx->account.balance, 1234.5);
}

TEST_F(Module, AnOnlineWithdrawalAnimatesWhileItWaitsAndShowsItsTransactionLine) {
    ScriptedCasino casino;
    // Answers are listed by command. GETACCOUNTINFO and GETCREDITCARDINFO have two each, where the
    // log test below, which makes no transfer, has one. The plus signs in the message stand for
    // spaces, as the text checked at the end shows.
    casino.answers = {{"GETUSER", {kUser}},
                      {"GETVALIDCARDS", {kCards}},
                      {"GETACCOUNTINFO", {kAccount, kAccount}},
                      {"GETORDERTYPEINFO", {kLimits}},
                      {"GETCREDITCARDINFO", {kNoCard, kNoCard}},
                      {"WITHDRAW",
                       {"command=WITHDRAW&answer=ok&MESSAGE=Your+withdrawal+is+on+its+way.&"
                        "ORDERID=4711"}}};
    // The record holds 0, yet the withdrawal of 100 goes through: online it is the casino's answer
    // that decides.
    Open(Account("Carol", "ONLINE", 0), &casino);
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    EXPECT_EQ(ShowsPicture(L::kViewLog, L::ButtonOf(L::kViewLog).normal), 0);
    EXPECT_EQ(screen().Description(), cash::txt::kDepositOnline);
    EXPECT_EQ(Description().wrong, 0);
    fake->scripts.push_back(Order(DialogResult::kAccepted, cash::kPageBankDraft, "100"));
    rig->Key('W');
    Press(L::kContinue);
    ASSERT_TRUE(WaitState(SessionState::kWithdrawCountdown));
    const L::Rect& a = L::kWaitingAnimation;
    std::vector<int> frames;
    // Follows the animation for as long as the session is still counting down, 40 frames at most.
    for (int i = 0; i < 40 && state() == SessionState::kWithdrawCountdown; ++i) {
        rig->Frames(1);
        // A negative number means that no frame is being shown, so there is nothing to compare.
        const int k = screen().AnimationFrame();
        if (k >= 0) {
            EXPECT_EQ(Differing(Window(), a, sheet, L::AnimationFrame(k)), 0) << i;
            // Notes a frame only when it changes: 2, 2, 3, 3, 4 is kept as 2, 3, 4. The animation
            // may stay on a frame for several of the rig's frames.
            if (frames.empty() || frames.back() != k)
                frames.push_back(k);
        }
        if (k == 3)
            Shot("cash-waiting");
    }
    // At least three different frames in a row, so a picture standing still does not pass, and the
    // order check below has something to check.
    EXPECT_GE(frames.size(), 3u);
    // The eight frames run in a circle: after 6 comes 7, and after 7 comes (7 + 1) % 8 = 0. A
    // skipped frame fails.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 8);
    // The title's four line feeds put it at 108, the text's at 128.
    const int titleX = 25 + (259 - screen().Font().TextWidth("   PLEASE WAIT")) / 2;
    // This box covers y 59 up to 125, where the box of the next text begins, so each check sees
    // its own text only.
    EXPECT_EQ(Text("   PLEASE WAIT", titleX, 108, {25, 59, 265, 66}, WaitingScreen()).wrong, 0);
    const TextCheck sending =
        Text("  SENDING WITHDRAW REQUEST TO SERVER", 25, 128, {25, 125, 265, 30}, WaitingScreen());
    EXPECT_EQ(sending.wrong, 0);
    EXPECT_GT(sending.inked, 200);

    ASSERT_TRUE(WaitState(SessionState::kWaitForOk));
    rig->Frames(1);
    Shot("cash-transaction");
    // The number is the ORDERID of the scripted answer.
    const std::string line =
        "TransactionID# = 4711.\nPlease refer to this number if you contact\nthe casino about "
        "this transaction.";
    EXPECT_EQ(Text(line, 25, 155, {25, 155, 265, 54}, WaitingScreen()).wrong, 0);
    // The message is checked in a box 60 high, ending at 144 and so clear of the transaction line
    // at 155. The refusal without such a line was given 105.
    EXPECT_EQ(
        Text("Your withdrawal is on its way.", 25, 84, {25, 84, 265, 60}, WaitingScreen()).wrong,
        0);
    EXPECT_EQ(Differing(Window(), a, WaitingScreen(), {a.x, a.y}), 0);  // stopped
}

TEST_F(Module, ViewLogOpensTheLogOnlineAndOfflineOnlySaysSo) {
    ScriptedCasino casino;
    casino.answers = {{"GETUSER", {kUser}},
                      {"GETVALIDCARDS", {kCards}},
                      {"GETACCOUNTINFO", {kAccount}},
                      {"GETORDERTYPEINFO", {kLimits}},
                      {"GETCREDITCARDINFO", {kNoCard}},
                      {"GETORDERLOG", {"command=GETORDERLOG&answer=ok&orderid=1&amount=-25.00"}}};
    Open(Account("Carol", "ONLINE", 0), &casino);
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    rig->Key('V');
    // The log opens after its answer has come back, which takes some frames, so the test waits for
    // the dialog and not for a state.
    for (int i = 0; i < 20 && fake->logs.empty(); ++i) rig->Frames(1);
    ASSERT_EQ(fake->logs.size(), 1u);
    EXPECT_TRUE(WaitState(SessionState::kIdle));
    EXPECT_EQ(ShowsPicture(L::kViewLog, L::ButtonOf(L::kViewLog).normal), 0);
}

TEST_F(Module, ViewLogOfflineShowsItsBoxAndAsksNothing) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    // Offline the client never enables it; were it enabled, it would only say so.
    screen().EnableButtons({cash::ScreenButton::kViewLog});
    Press(L::kViewLog);
    // The box is opened by the press itself; the frames after it show that no request follows.
    ASSERT_EQ(rig->platform->MessageBoxes().size(), 1u);
    EXPECT_EQ(rig->platform->MessageBoxes()[0].text,
              "You can only view the account log when playing online.");
    EXPECT_EQ(rig->platform->MessageBoxes()[0].caption, "View log");
    rig->Frames(3);
    EXPECT_EQ(state(), SessionState::kIdle);
    EXPECT_TRUE(rig->Commands().empty());
}

// The data directory gets Data.bmp but not BGround.bmp, so the start fails on the second picture
// alone.
TEST_F(Module, WithoutTheDialogsBackgroundTheModuleDoesNotStart) {
    rig::TempDir data;
    std::filesystem::create_directories(data.path() / "games" / "Cash" / "res");
    std::filesystem::copy_file(std::string(CASINO_DATA_DIR) + "/games/Cash/res/Data.bmp",
                               data.path() / "games" / "Cash" / "res" / "Data.bmp");
    rig::RigOptions options = CashierRig::Options(Account("Alice", "OFFLINE", 10));
    options.dataDir = data.path();
    const cash::EnvironmentLookup env = [](std::string_view) { return std::nullopt; };
    // Built by hand instead of through Open, which expects the start to succeed.
    rig = std::make_unique<rig::ModuleRig>(options, [env](plat::Platform& p) {
        return std::make_unique<cash::CashierGame>(
            p, [](cash::CashierContext&) { return std::make_unique<FakeDialogs>(); }, env);
    });
    EXPECT_FALSE(rig->Start());
    ASSERT_EQ(rig->platform->MessageBoxes().size(), 1u);
    const std::string text = rig->platform->MessageBoxes()[0].text;
    // The first 17 characters reach up to and including the opening quote. The module name after
    // it is not compared, and the check goes on at the colon before the reason.
    EXPECT_EQ(text.substr(0, 17), "Error in module \"");
    EXPECT_EQ(text.substr(text.find(":\n\n")),
              ":\n\nFailed to load the \"res\\BGround.bmp\" file!");
    EXPECT_EQ(rig->platform->MessageBoxes()[0].caption, "Cashier");
}

TEST_F(Module, ExitEndsTheModuleAndTheTemporaryFileGoes) {
    const std::filesystem::path file = temp.path() / "qorvel.tmp";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the module starts.
    std::ofstream(file) << "left by the main client";
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    Press(L::kExit);
    for (int i = 0; i < 200 && !rig->ended; ++i) rig->Frames(1);
    EXPECT_TRUE(rig->ended);
    // Two requests, because the account server answers the first by closing and finishes with the
    // second.
    EXPECT_EQ(rig->Commands(), (std::vector<std::string>{"ENDMODULE", "ENDMODULE"}));
    // Destroys the game before looking, so a file removed as late as in its destructor counts as
    // well.
    rig.reset();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Module, EscapeAsksToCloseAndF1OpensTheHelp) {
    OpenOffline();
    ASSERT_TRUE(WaitState(SessionState::kIdle));
    rig->VirtualKey(plat::VK_F1);
    ASSERT_EQ(rig->platform->HelpRequests().size(), 1u);
    EXPECT_EQ(rig->platform->HelpRequests()[0].file, "../../Tarvona.hlp");
    rig->VirtualKey(plat::VK_ESCAPE);
    // Escape only asks for the end. The test stops at the request, as the ending itself is
    // followed in the test above.
    EXPECT_TRUE(game().session().endRequested());
}

}  // namespace
}  // namespace cashtest
