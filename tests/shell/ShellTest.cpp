// The module shell on the headless backend, bound to a relay core in the same process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <fstream>
#include <functional>

#include "Cash/module/Registration.h"
#include "VP/module/Registration.h"
#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/shell/ModuleShell.h"
#include "tests/support/ModuleRig.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ModuleRig;
using testing_support::TestParams;

// Starts a complete module on the headless platform and watches it from outside, through its
// message boxes, window, option files and the log of a scripted test game. A test builds a
// ModuleRig, sets up the screen, options or script, calls Start, and then lets Run pump the loop
// or calls single steps of the shell itself. The setup has to come before Start, because start-up
// already uses it. The other end is either the rig's relay core or a FakeMainClient whose replies
// the test chooses. The platform's clock can be set by hand, which lets the frame tests work with
// exact times.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The bytes are taken by value, so a test can pass a braced list such
// as {0, 0}.
void WriteBytes(const std::filesystem::path& path, std::vector<std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Texts(const plat::HeadlessPlatform& p) {
    std::vector<std::string> texts;
    // Caption and text are joined so that one ElementsAre checks the wording, number and order of
    // the boxes.
    for (const auto& box : p.MessageBoxes()) texts.push_back(box.caption + ": " + box.text);
    return texts;
}

// A main client of the test's own making, in its own "process" on the in-process network.
class FakeMainClient {
  public:
    using Proc =
        std::function<plat::LRESULT(FakeMainClient&, plat::UINT, plat::WPARAM, plat::LPARAM)>;
    // Runs on the rig's relay transport, so the tests build the rig without its relay and this
    // object takes that place. The rig has to outlive it.
    FakeMainClient(ModuleRig& rig, Proc proc) : proc_(std::move(proc)) {
        plat::HeadlessPlatform::Options options;
        options.transport = rig.relayTransport.get();
        platform = std::make_unique<plat::HeadlessPlatform>(options);
        // Registering the same name gives the same message number on both sides, which lets a Proc
        // tell this message from the rest.
        single = platform->RegisterWindowMessage(gk::kSingleMessageName);
        plat::WindowClass cls;
        cls.name = std::string(gk::kMainClientClass);
        // Captures this, so the object has to stay where it was built for as long as its window
        // exists.
        cls.proc = [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            return proc_(*this, m, w, l);
        };
        platform->RegisterClass(cls);
        // Comes last because a window can receive messages from the moment it exists, and by now
        // proc_ and single are set.
        platform->CreateWindow({cls.name, cls.name, 0, 0, 0, 100, 100});
    }
    std::unique_ptr<plat::HeadlessPlatform> platform;
    plat::UINT single = 0;

  private:
    Proc proc_;
};

// --- start-up -----------------------------------------------------------------------------

TEST(Startup, PlaysARoundAndLeavesNormally) {
    ModuleRig rig;
    rig.game.script = {"WIN"};
    ASSERT_TRUE(rig.Start());
    rig.Run(500);
    // The account record arrives before the first answer, which reports its balance.
    ASSERT_THAT(rig.game.answers, ElementsAre("CLIENTINITANSWER", "WINANSWER"));
    // The opening balance is 1234.5, and the scripted win adds 10.
    EXPECT_THAT(rig.game.amounts, ElementsAre(1234.5, 1244.5));
    EXPECT_STREQ(rig.ctx->account.user, "Alice");

    rig.platform->InjectKeyDown(rig.ctx->mainWindow, plat::VK_ESCAPE);
    rig.platform->InjectKeyUp(rig.ctx->mainWindow, plat::VK_ESCAPE);
    // Queued before Run, since the question opens while the loop is running and needs its answer
    // there.
    rig.platform->QueueMessageBoxAnswer(plat::IDOK);
    int code = rig.Run(2000);
    EXPECT_TRUE(rig.ended);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rig.events.handedBack, 1);
    EXPECT_THAT(Texts(*rig.platform), ElementsAre("Test Module: Return to main menu?"));
    // The window was maximised (default option): the shared options keep saying so.
    EXPECT_EQ(ReadBytes(rig.CasinoCfg()),
              (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(rig.ModuleDir() / "Test.cfg"));
    // The main client's side has its own queue and notes that the module has gone when that queue
    // is pumped.
    rig.PumpRelay();
    EXPECT_THAT(rig.events.gone, ElementsAre(true));
}

TEST(Startup, StepsRunInTheirOrder) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    // The order carries meaning: the server is set up when the link is already bound, and the
    // restore check comes after the hooks, so a replay passes through them.
    EXPECT_THAT(rig.game.log, ElementsAre("load options", "seed", "music start", "graphics",
                                          "final setup", "client state", "server init, bound yes",
                                          "hooks", "restore check for user 1", "initial scene"));
    // Maximised by default, and shown before the loop starts.
    EXPECT_TRUE(rig.platform->IsMaximized(rig.ctx->mainWindow));
    EXPECT_TRUE(rig.platform->IsWindowVisible(rig.ctx->mainWindow));
    EXPECT_EQ(rig.platform->CurrentCursor(), static_cast<plat::HCURSOR>(plat::IDC_ARROW));
}

TEST(Startup, DisplayDepthDecidesWhetherTheGameStarts) {
    struct Case {
        int bits;
        bool starts;
    };
    // The cases sit on both sides of the limit: 8 bits per pixel give 2^8 = 256 colours, 7 give
    // 128.
    for (Case c : {Case{4, false}, Case{7, false}, Case{8, true}, Case{32, true}}) {
        ModuleRig rig;
        plat::SystemInfo si;
        si.bitsPerPixel = c.bits;
        rig.platform->SetSystemInfo(si);
        EXPECT_EQ(rig.Start(), c.starts) << c.bits;
        if (!c.starts) {
            ASSERT_EQ(rig.platform->MessageBoxes().size(), 1u);
            const auto& box = rig.platform->MessageBoxes()[0];
            EXPECT_EQ(box.caption, "Test Module");
            EXPECT_EQ(box.text,
                      "This game requires 256 colors or more!\nChange to display mode that has "
                      "at least 256 colors and try again.");
            EXPECT_TRUE(box.HasIcon(plat::MB_ICONERROR));
            EXPECT_TRUE(box.Foreground());
        }
    }
}

TEST(Startup, WithoutMainClientShowsFatalError) {
    // Without the relay no main client window exists, so the search for it fails before a bind is
    // tried.
    ModuleRig rig(TestParams(), /*withRelay=*/false);
    EXPECT_FALSE(rig.Start());
    EXPECT_THAT(Texts(*rig.platform), ElementsAre("FATAL ERROR: Cannot find local Main Client!"));
}

TEST(Startup, MainClientRefusingTheBindShowsFatalError) {
    ModuleRig rig(TestParams(), false);
    // The window can be found but answers 0 to everything, the bind included. That gives another
    // text than a window that isn't there.
    FakeMainClient mainClient(rig, [](FakeMainClient&, plat::UINT, plat::WPARAM, plat::LPARAM) {
        return plat::LRESULT{0};
    });
    EXPECT_FALSE(rig.Start());
    EXPECT_THAT(Texts(*rig.platform),
                ElementsAre("FATAL ERROR: Can't communicate with main client"));
}

TEST(Startup, FailureTextsFollowTheModulesReporting) {
    // Black Jack and Caribbean show the error at once under "ERROR"; Video Poker keeps it
    // and shows it under its title when start-up gives up.
    struct Case {
        gk::ModuleParams params;
        std::vector<std::string> boxes;
    };
    std::vector<Case> cases = {
        {TestParams(), {"ERROR: Error:\nFailed to load the \"res\\Data.bmp\" file!"}},
        {[] {
             // Built in a lambda because the list needs a complete value and just one field
             // differs from the default parameters.
             auto p = TestParams("Deferred");
             p.errorReporting = gk::ErrorReporting::kDeferred;
             return p;
         }(),
         {"Deferred: Error:\nFailed to load the \"res\\Data.bmp\" file!"}},
    };
    for (const Case& c : cases) {
        ModuleRig rig(c.params);
        // Makes the graphics step fail with this text. The shell adds the "Error:" line in front,
        // which is why the expected boxes are longer.
        rig.game.graphicsFailure = "Failed to load the \"res\\Data.bmp\" file!";
        EXPECT_FALSE(rig.Start());
        EXPECT_EQ(Texts(*rig.platform), c.boxes);
        // Shutdown ran: the game's options were written.
        EXPECT_THAT(rig.game.log, testing::Contains("save options"));
    }
}

TEST(Startup, CashierRecordsWhereTheErrorCameFrom) {
    // Uses the cashier's real parameters, so the test covers the setting the module is built with.
    gk::ModuleParams params = cash::kCashierParams;
    ModuleRig rig(params);
    rig.game.graphicsFailure = "Failed to setup buffers!";
    EXPECT_FALSE(rig.Start());
    ASSERT_EQ(rig.platform->MessageBoxes().size(), 1u);
    // The path and line number change with the build, so a pattern stands in for them.
    // MatchesRegex compares the whole text, which means nothing may follow the message.
    EXPECT_THAT(rig.platform->MessageBoxes()[0].text,
                testing::MatchesRegex("Error in module \".*ModuleShell.cpp\" at line [0-9]+:\n\n"
                                      "Failed to setup buffers!"));
    EXPECT_EQ(rig.platform->MessageBoxes()[0].caption, "Cashier");
}

TEST(Startup, SecondCopyBringsTheFirstForward) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    // Minimised first, so the second copy has to restore the window as well as raise it.
    rig.platform->ShowWindow(rig.ctx->mainWindow, plat::SW_MINIMIZE);
    // Start-up may already have brought the window forward, so the count is compared with this
    // value and not with zero.
    int before = rig.platform->ForegroundCount(rig.ctx->mainWindow);

    // Another process on the same machine starts the same module.
    auto transport = rig.network.NewTransport();
    plat::HeadlessPlatform::Options options = rig.ModuleOptions();
    // A transport of its own on the same network makes this platform look like another process
    // that can still find the first window.
    options.transport = transport.get();
    plat::HeadlessPlatform second(options);
    testing_support::TestGame game;
    gk::ModuleContext ctx(second, rig.params, game);
    // Returns at once with 0 and no box: a second copy is a normal case, not an error, and it
    // never gets to a loop of its own.
    EXPECT_EQ(gk::WinMain(ctx, plat::SW_SHOWNORMAL), 0);
    EXPECT_TRUE(second.MessageBoxes().empty());
    EXPECT_FALSE(rig.platform->IsMinimized(rig.ctx->mainWindow));
    EXPECT_TRUE(rig.platform->IsMaximized(rig.ctx->mainWindow));  // restored to what it was
    EXPECT_EQ(rig.platform->ForegroundCount(rig.ctx->mainWindow), before + 1);
}

TEST(Startup, WindowFitsTheScreen) {
    struct Case {
        int screenW, screenH;
        bool popup;
        int clientW, clientH;
    };
    // A 640 by 480 screen is as large as the picture and leaves no room for a frame, so the window
    // becomes a bare popup. At 800 by 600 it keeps its frame around the same client area.
    for (Case c : {Case{640, 480, true, 640, 480}, Case{800, 600, false, 640, 480}}) {
        ModuleRig rig;
        // Without this file the window would start maximised and its size would say nothing about
        // the fit.
        WriteBytes(rig.CasinoCfg(), {0, 0});  // not maximised
        plat::SystemInfo si;
        si.screenWidth = c.screenW;
        si.screenHeight = c.screenH;
        rig.platform->SetSystemInfo(si);
        ASSERT_TRUE(rig.Start());
        plat::RECT client, outer;
        rig.platform->GetClientRect(rig.ctx->mainWindow, &client);
        rig.platform->GetWindowRect(rig.ctx->mainWindow, &outer);
        EXPECT_EQ(client.Width(), c.clientW);
        EXPECT_EQ(client.Height(), c.clientH);
        EXPECT_EQ(outer.left, (c.screenW - outer.Width()) / 2);  // centred
        EXPECT_EQ(rig.ctx->pictureOrigin.x, 0);
        EXPECT_EQ(rig.ctx->pictureOrigin.y, 0);
        if (c.popup) {
            EXPECT_EQ(outer.Width(), client.Width());  // no frame, no caption
            EXPECT_EQ(outer.Height(), client.Height());
        }
        // The title is followed by two spaces and the status suffix, which is still empty here.
        EXPECT_EQ(rig.platform->GetWindowText(rig.ctx->mainWindow), "Test Module  ");
    }
}

TEST(Startup, RestoreModeKeepsTheWindowHidden) {
    ModuleRig rig;
    // 0 is the show command that hides a window; start-up must pass it on and not use its usual
    // maximised display.
    ASSERT_TRUE(rig.Start(0));
    EXPECT_FALSE(rig.platform->IsWindowVisible(rig.ctx->mainWindow));
}

TEST(Startup, RestoreWindowClosesOnceTheReplayHasFinished) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start(0));
    EXPECT_THAT(rig.game.log, testing::Contains("restore window open"));
    // Nothing to replay: the game says so at the first frame, and the window closes once.
    rig.Run(200);
    // At 20 ms a frame, about ten frames fit into the 200 ms, yet the window must close once and
    // not at each of them.
    EXPECT_EQ(std::count(rig.game.log.begin(), rig.game.log.end(), "restore window closed"), 1);
}

TEST(Startup, CashierWindowHasThePictureOfItsOwnSize) {
    gk::ModuleParams params = TestParams("Small Window");
    // Smaller than the 640 by 480 of the other tests, so a fixed picture size in the shell would
    // show up here.
    params.pictureWidth = 400;
    params.pictureHeight = 259;
    ModuleRig rig(params);
    WriteBytes(rig.CasinoCfg(), {0, 0});
    plat::SystemInfo si;
    si.screenWidth = 1024;
    si.screenHeight = 768;
    rig.platform->SetSystemInfo(si);
    ASSERT_TRUE(rig.Start());
    plat::RECT client;
    rig.platform->GetClientRect(rig.ctx->mainWindow, &client);
    EXPECT_EQ(client.Width(), 400);
    EXPECT_EQ(client.Height(), 259);
    EXPECT_EQ(rig.ctx->pictureOrigin.x, 0);
    rig.platform->ShowWindow(rig.ctx->mainWindow, plat::SW_SHOWMAXIMIZED);
    // Maximised, the client area covers the whole screen: (1024 - 400) / 2 = 312 across and (768 -
    // 259) / 2 = 254 down, the odd pixel lost to integer division.
    EXPECT_EQ(rig.ctx->pictureOrigin.x, (1024 - 400) / 2);
    EXPECT_EQ(rig.ctx->pictureOrigin.y, (768 - 259) / 2);
}

// --- heartbeat and frames -----------------------------------------------------------------

TEST(Heartbeat, AnsweredByTheMainClientKeepsTheModuleRunning) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    // Twice the 6000 ms in which the next test expects a lost main client to be noticed.
    rig.Run(12000);
    EXPECT_EQ(rig.ctx->running, 1);
    EXPECT_TRUE(rig.platform->MessageBoxes().empty());
}

TEST(Heartbeat, AnyOtherAnswerEndsTheModuleWithoutWritingOptions) {
    // In the background too: no frames there, but the main client's loss is noticed.
    for (bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "in the background" : "active");
        ModuleRig rig;
        ASSERT_TRUE(rig.Start());
        if (inBackground)
            rig.platform->PostMessage(rig.ctx->mainWindow, plat::WM_ACTIVATEAPP, 0, 0);
        rig.Run(100);
        // The main client goes away: the heartbeat gets 0.
        rig.relay.reset();
        // The relay goes first, then the platform it runs on. After that no window is left to
        // answer the heartbeat.
        rig.relayPlatform.reset();
        int code = rig.Run(6000);
        EXPECT_TRUE(rig.ended);
        EXPECT_EQ(code, 0);
        EXPECT_THAT(Texts(*rig.platform), ElementsAre("ERROR: Connection with mainclient is lost"));
        // Other endings write the options on the way out, as
        // FailedAnswerEndsWithTheReportAndHandsBack checks. After a lost connection neither the
        // shared file nor the game's own may appear.
        EXPECT_FALSE(std::filesystem::exists(rig.CasinoCfg()));
        EXPECT_FALSE(std::filesystem::exists(rig.ModuleDir() / "Test.cfg"));
    }
}

TEST(Frames, LateTickCatchUpFollowsTheModule) {
    struct Case {
        gk::FrameCatchUp catchUp;
        std::uint32_t lastFrameBehindNow;
    };
    // After one 20 ms frame, a tick 65 ms late is still 45 ms behind. Capping brings that down to
    // 40, dropping clears it because 45 is over 40, and kNone never keeps any.
    for (Case c : {Case{gk::FrameCatchUp::kCappedAt40, 40},
                   Case{gk::FrameCatchUp::kDroppedOver40, 0}, Case{gk::FrameCatchUp::kNone, 0}}) {
        gk::ModuleParams params = TestParams();
        params.catchUp = c.catchUp;
        ModuleRig rig(params);
        ASSERT_TRUE(rig.Start());
        std::uint32_t now = rig.platform->timeGetTime();
        rig.ctx->lastFrame = now;
        // Both clocks are set to the same moment, so the lateness is exactly what SetTime adds and
        // no heartbeat falls due in the tick.
        rig.ctx->lastHeartbeat = now;
        int steps = rig.game.clientSteps;
        rig.platform->SetTime(now + 65);
        gk::IdleTick(*rig.ctx);
        EXPECT_EQ(rig.game.clientSteps, steps + 1);  // one frame, not three
        EXPECT_EQ(rig.ctx->lastFrame, now + 65 - c.lastFrameBehindNow);
    }
}

TEST(Frames, CaribbeanKeepsSmallLateness) {
    gk::ModuleParams params = TestParams();
    params.catchUp = gk::FrameCatchUp::kDroppedOver40;
    ModuleRig rig(params);
    ASSERT_TRUE(rig.Start());
    std::uint32_t now = rig.platform->timeGetTime();
    rig.ctx->lastFrame = now;
    rig.ctx->lastHeartbeat = now;
    rig.platform->SetTime(now + 50);
    gk::IdleTick(*rig.ctx);
    // The frame uses up 20 of the 50 ms. The 30 left are not over 40, so they are kept and made up
    // by later frames.
    EXPECT_EQ(rig.ctx->lastFrame, now + 50 - 30);
}

TEST(Frames, LoopRunsAFrameEvery20MsAndSleepsBetween) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    rig.Run(100);
    int steps = rig.game.clientSteps;
    int turns = 0;
    std::uint32_t until = rig.platform->timeGetTime() + 1000;
    // Compares by signed difference, which stays right when the 32-bit millisecond clock wraps
    // round to zero.
    while (static_cast<std::int32_t>(until - rig.platform->timeGetTime()) > 0) {
        int code;
        ASSERT_TRUE(gk::PumpOnce(*rig.ctx, &code));
        ++turns;
    }
    // 1000 / 20 = 50 frames, with one to spare on either side for where the second begins within a
    // frame.
    EXPECT_NEAR(rig.game.clientSteps - steps, 50, 1);
    // One turn per frame, plus the heartbeat: the loop never spins.
    EXPECT_LE(turns, 60);
}

TEST(Frames, InactiveModuleRunsNoFrames) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    rig.platform->PostMessage(rig.ctx->mainWindow, plat::WM_ACTIVATEAPP, 0, 0);
    // Gives the posted message time to be handled before the steps are counted; otherwise the last
    // active frames would spoil the comparison.
    rig.Run(100);
    int steps = rig.game.clientSteps;
    // An active module would run some 500 frames in this time. It also has to survive the wait, so
    // the heartbeat must go on in the background.
    rig.Run(10000);
    EXPECT_EQ(rig.game.clientSteps, steps);
    EXPECT_THAT(rig.game.log, testing::Contains("music pause"));
    rig.platform->PostMessage(rig.ctx->mainWindow, plat::WM_ACTIVATEAPP, 1, 0);
    rig.Run(100);
    EXPECT_GT(rig.game.clientSteps, steps);
}

// --- window procedure ------------------------------------------------------------------------

TEST(WindowProc, QuitDialogue) {
    ModuleRig rig;
    // Starts with maximised at 0, so the later change to 1 can come only from the state of the
    // window.
    WriteBytes(rig.CasinoCfg(), {0, 0});
    ASSERT_TRUE(rig.Start());
    plat::HWND w = rig.ctx->mainWindow;

    rig.platform->QueueMessageBoxAnswer(plat::IDCANCEL);
    rig.platform->InjectKeyDown(w, plat::VK_ESCAPE);
    rig.platform->InjectKeyUp(w, plat::VK_ESCAPE);
    rig.Run(60);
    EXPECT_FALSE(rig.game.quitRequest);
    EXPECT_EQ(rig.ctx->casinoOptions.maximised, 0);

    rig.platform->ShowWindow(w, plat::SW_SHOWMAXIMIZED);
    // No answer is queued for this close: the box merely informs, and its one button leaves
    // nothing to choose.
    rig.game.canLeave = false;
    rig.platform->PostMessage(w, plat::WM_CLOSE, 0, 0);
    rig.Run(60);
    EXPECT_FALSE(rig.game.quitRequest);

    rig.game.canLeave = true;
    rig.platform->QueueMessageBoxAnswer(plat::IDOK);
    rig.platform->PostMessage(w, plat::WM_CLOSE, 0, 0);
    rig.Run(20);
    // Once the question is accepted, the module may already have ended within the 20 ms, so either
    // sign will do.
    EXPECT_TRUE(rig.game.quitRequest || rig.ended);
    // The window was maximised after start-up. Accepting the question stores that, while the
    // cancelled one left the option at 0.
    EXPECT_EQ(rig.ctx->casinoOptions.maximised, 1);
    EXPECT_THAT(Texts(*rig.platform), ElementsAre("Test Module: Return to main menu?",
                                                  "Test Module: You can't quit at this point",
                                                  "Test Module: Return to main menu?"));
    // The mask keeps the bits that name the buttons and drops icon and other flags, which this
    // test doesn't fix.
    EXPECT_EQ(rig.platform->MessageBoxes()[1].type & plat::kMbTypeMask, plat::MB_OK);
    EXPECT_EQ(rig.platform->MessageBoxes()[2].type & plat::kMbTypeMask, plat::MB_OKCANCEL);
}

TEST(WindowProc, TypedCharactersPressButtonsOnce) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    plat::HWND w = rig.ctx->mainWindow;
    // Of the four inputs two count: 'd' presses button 1 and the translated 'h' button 2. The
    // repeat is ignored because a key held down must not press again, and 'x' belongs to no
    // button.
    rig.platform->InjectChar(w, 'd');
    rig.platform->InjectChar(w, 'd', /*autoRepeat=*/true);
    rig.platform->InjectChar(w, 'x');
    rig.platform->InjectKeyDown(w, 'H');  // translated into 'h'
    rig.Run(40);
    EXPECT_THAT(rig.game.pressed, ElementsAre(1, 2));
    rig.game.inputBlocked = true;
    rig.platform->InjectChar(w, 'h');
    rig.Run(40);
    EXPECT_THAT(rig.game.pressed, ElementsAre(1, 2));
}

TEST(WindowProc, F1OpensHelpOrSaysItCannot) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    // The help file doesn't exist yet, so the request fails. The module says so and keeps running.
    rig.platform->InjectKeyDown(rig.ctx->mainWindow, plat::VK_F1);
    rig.Run(40);
    EXPECT_THAT(Texts(*rig.platform), ElementsAre("Test Module: Unable to activate help"));
    EXPECT_EQ(rig.ctx->running, 1);

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // key arrives. It lies in the rig's root, two levels above the module's folder.
    std::ofstream(rig.root.path() / "TARVONA.HLP") << "help";
    rig.platform->InjectKeyDown(rig.ctx->mainWindow, plat::VK_F1);
    rig.Run(40);
    // The failed request is recorded too, so the one that opened is at index 1.
    ASSERT_EQ(rig.platform->HelpRequests().size(), 2u);
    EXPECT_TRUE(rig.platform->HelpRequests()[1].opened);
    EXPECT_EQ(rig.platform->HelpRequests()[1].file, "..\\..\\TARVONA.HLP");
    EXPECT_EQ(rig.platform->MessageBoxes().size(), 1u);
}

TEST(WindowProc, ResizingCentresThePicture) {
    ModuleRig rig;
    plat::SystemInfo si;
    si.screenWidth = 1024;
    si.screenHeight = 768;
    rig.platform->SetSystemInfo(si);
    ASSERT_TRUE(rig.Start());
    // The window starts maximised on a 1024 by 768 screen: (1024 - 640) / 2 = 192 and (768 - 480)
    // / 2 = 144.
    EXPECT_EQ(rig.ctx->pictureOrigin.x, 192);
    EXPECT_EQ(rig.ctx->pictureOrigin.y, 144);
    rig.platform->ShowWindow(rig.ctx->mainWindow, plat::SW_SHOWNORMAL);
    EXPECT_EQ(rig.ctx->pictureOrigin.x, 0);
    EXPECT_EQ(rig.ctx->pictureOrigin.y, 0);
}

TEST(WindowProc, TitleAndStatusSuffix) {
    ModuleRig rig(vp::kVideoPokerParams);
    ASSERT_TRUE(rig.Start());
    plat::HWND w = rig.ctx->mainWindow;
    EXPECT_EQ(rig.platform->GetWindowText(w), "Video Poker  ");
    gk::SetStatusSuffix(*rig.ctx, "coin $%.2f", 0.25);
    EXPECT_EQ(rig.platform->GetWindowText(w), "Video Poker  coin $0.25");
    // A title that is too long is replaced by an error text, so the proper title has to be set
    // again before the suffix is tried.
    gk::SetTitle(*rig.ctx, "%s", std::string(251, 'x').c_str());
    EXPECT_EQ(rig.platform->GetWindowText(w), "ERROR: STRING TO LONG!!");
    gk::SetTitle(*rig.ctx, "Video Poker");
    // A suffix that is too long is treated differently: it is left out and the title stays.
    gk::SetStatusSuffix(*rig.ctx, "%s", std::string(251, 'y').c_str());
    EXPECT_EQ(rig.platform->GetWindowText(w), "Video Poker  ");
}

TEST(WindowProc, MainClientMessagesOnlyWhileRunning) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    rig.Run(100);
    plat::HWND w = rig.ctx->mainWindow;
    plat::UINT single = rig.ctx->clientLink->singleMessageId();
    // -3 is what a running window answers to a heartbeat; the fake main clients below give the
    // same value.
    EXPECT_EQ(rig.platform->SendMessage(w, single, gk::kSingleHeartbeat, 0), -3);
    // Set by hand, so the window still exists and gets messages while the module counts as ended.
    // Both kinds of message must then be answered with 0.
    rig.ctx->running = 0;
    EXPECT_EQ(rig.platform->SendMessage(w, single, gk::kSingleHeartbeat, 0), 0);
    const char text[] = "command=X";
    // sizeof counts the terminator too, so the block is well formed and can be refused for no
    // other reason than the module's state.
    plat::COPYDATASTRUCT cds{gk::kKindServer, sizeof text, text};
    EXPECT_EQ(
        rig.platform->SendMessage(w, plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&cds)),
        0);
    EXPECT_EQ(rig.ctx->serverEndpoint.recvAllocated(), 2);
}

TEST(WindowProc, IncomingCopyDataIsCheckedAgainstItsSize) {
    ModuleRig rig;
    ASSERT_TRUE(rig.Start());
    rig.Run(100);
    plat::HWND w = rig.ctx->mainWindow;
    auto send = [&](std::uintptr_t kind, const void* data, std::uint32_t size) {
        // The struct may live on the stack because SendMessage returns after the receiver has
        // finished with it.
        plat::COPYDATASTRUCT cds{kind, size, data};
        return rig.platform->SendMessage(w, plat::WM_COPYDATA, 0,
                                         reinterpret_cast<plat::LPARAM>(&cds));
    };
    // No terminator within the block: the text is cut at its size.
    const char unterminated[] = {'c', 'o', 'm', 'm', 'a', 'n', 'd', '=', 'A', 'B', 'C', 'X', 'Y'};
    // Passes 11 of the 13 bytes: "command=" takes 8 and "ABC" 3. X and Y lie beyond the stated
    // size and must not appear in the value.
    EXPECT_EQ(send(gk::kKindServer, unterminated, 11), 1);
    EXPECT_EQ(*rig.ctx->serverEndpoint.recvList().ValueOf("command"), "ABC");
    rig.ctx->serverEndpoint.ReleaseMessage();

    // A short record changes nothing; a name without terminator is cut to its field.
    gk::AccountRecord before = rig.ctx->account;
    // Shorter than an account record. Taking it in would mean reading past the end of the block.
    std::uint8_t shortRecord[48] = {};
    EXPECT_EQ(send(gk::kKindAccount, shortRecord, sizeof shortRecord), 0);
    EXPECT_EQ(std::memcmp(&before, &rig.ctx->account, sizeof before), 0);

    gk::AccountRecord record;
    std::memset(record.user, 'u', sizeof record.user);
    std::memset(record.mode, 'm', sizeof record.mode);
    record.balance = 77.25;
    EXPECT_EQ(send(gk::kKindAccount, &record, sizeof record), 1);
    // The fields arrive filled to the last byte. The lengths of 20 and 19 that remain show that a
    // terminator was put in, without which these strings would run on.
    EXPECT_EQ(std::string(rig.ctx->account.user), std::string(20, 'u'));
    EXPECT_EQ(std::string(rig.ctx->account.mode), std::string(19, 'm'));
    EXPECT_EQ(rig.ctx->balance, 77.25);
}

TEST(WindowProc, BalanceRequestReturnsTheRecordAfterAWin) {
    ModuleRig rig;
    rig.game.script = {"WIN"};
    ASSERT_TRUE(rig.Start());
    rig.Run(500);
    ASSERT_EQ(rig.game.answers.size(), 2u);
    plat::HWND module = rig.relay->Modules().at(0);
    EXPECT_TRUE(rig.relay->RequestBalance(module));
    ASSERT_EQ(rig.events.balances.size(), 1u);
    // The balance after the win, 1244.5, and not the 1234.5 the main client handed over at the
    // start.
    EXPECT_EQ(double{rig.events.balances[0].balance}, 1244.5);
    EXPECT_STREQ(rig.events.balances[0].user, "Alice");
    // The same request sent directly with 0 as its last parameter is refused.
    EXPECT_EQ(rig.relayPlatform->SendMessage(module, rig.ctx->clientLink->singleMessageId(),
                                             gk::kSingleBalanceRequest, 0),
              0);
}

TEST(WindowProc, CashierVariants) {
    gk::ModuleParams params = TestParams("Cashier Like");
    // Closing sets the end request without a question, and a balance request returns the record as
    // received. Both differ from the tests above.
    params.closeSetsEndRequest = true;
    params.balanceRequestSendsRecord = true;
    ModuleRig rig(params);
    rig.game.script = {"WIN"};
    ASSERT_TRUE(rig.Start());
    rig.Run(500);
    EXPECT_THAT(rig.game.log, testing::Contains("account record for Alice"));
    // The balance request hands back the record as the main client gave it.
    plat::HWND module = rig.relay->Modules().at(0);
    EXPECT_TRUE(rig.relay->RequestBalance(module));
    ASSERT_EQ(rig.events.balances.size(), 1u);
    // The script has won in the meantime, but this variant doesn't put the new balance into the
    // record.
    EXPECT_EQ(double{rig.events.balances[0].balance}, double{rig.account.balance});
    // Closing asks nothing: it only sets the end request.
    rig.platform->InjectKeyDown(rig.ctx->mainWindow, plat::VK_ESCAPE);
    rig.platform->InjectKeyUp(rig.ctx->mainWindow, plat::VK_ESCAPE);
    rig.Run(40);
    EXPECT_TRUE(rig.platform->MessageBoxes().empty());
    EXPECT_TRUE(rig.game.quitRequest || rig.ended);
}

// --- endings ------------------------------------------------------------------------------------

TEST(Endings, FatalReport) {
    gk::TagList answer;
    // A plus sign in the encoded text stands for a space, so the report must show "Invalid bet
    // amount".
    answer.Decode("command=FIRSTDEALANSWER&answer=fail&errormsg=Invalid+bet+amount");
    EXPECT_EQ(gk::BuildFatalReport("WAITFIRSTDEAL: Answer != ok", answer),
              "CLIENT: WAITFIRSTDEAL: Answer != ok\nSERVER: Invalid bet amount");

    gk::TagList noError;
    noError.Decode("command=X&errormsg=");
    // An empty error message adds no SERVER line at all, not even the line break.
    EXPECT_EQ(gk::BuildFatalReport("S: bad", noError), "CLIENT: S: bad");

    gk::TagList longError;
    // The key is in capitals here and in small letters above, so the report has to find it in
    // either case.
    longError.Append("ERRORMSG", std::string(500, 'e'));
    std::string report = gk::BuildFatalReport("WAITFIRSTDEAL: Answer != ok", longError);
    // The report is cut one short of kReportSize, the place a terminator would need. The client's
    // part comes first, so the cut falls on the server's text.
    EXPECT_EQ(report.size(), gk::kReportSize - 1);
    EXPECT_THAT(report, testing::StartsWith("CLIENT: WAITFIRSTDEAL: Answer != ok\nSERVER: eee"));
    // The limit covers both parts together, so a long client text can't push the report beyond it.
    EXPECT_EQ(gk::BuildFatalReport(std::string(300, 'c'), longError).size(), gk::kReportSize - 1);
}

TEST(Endings, FailedAnswerEndsWithTheReportAndHandsBack) {
    ModuleRig rig;
    rig.game.script = {"FAILME"};
    ASSERT_TRUE(rig.Start());
    int code = rig.Run(2000);
    EXPECT_TRUE(rig.ended);
    // The exit code is 0 after a fatal report too; the box is what tells the user.
    EXPECT_EQ(code, 0);
    ASSERT_EQ(rig.platform->MessageBoxes().size(), 1u);
    const auto& box = rig.platform->MessageBoxes()[0];
    EXPECT_EQ(box.caption, "FATAL ERROR");
    EXPECT_EQ(box.text, "CLIENT: WAITFAILME: Answer != ok\nSERVER: Invalid bet amount");
    EXPECT_EQ(box.owner, rig.ctx->mainWindow);
    EXPECT_EQ(rig.events.handedBack, 1);
    // Unlike after a lost connection, the main client is still there, so the ending runs in full
    // and writes the shared options.
    EXPECT_TRUE(std::filesystem::exists(rig.CasinoCfg()));
}

TEST(Endings, HandBackIsRetriedUntilTheMainClientTakesIt) {
    ModuleRig rig(TestParams(), false);
    int refusals = 3, handBacks = 0;
    FakeMainClient mainClient(
        rig,
        [&](FakeMainClient& self, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            if (msg != self.single)
                return 1;
            // Has to be the value the module expects; any other answer counts as a lost main
            // client.
            if (w == gk::kSingleHeartbeat)
                return -3;
            if (w == gk::kSingleHandBack && l == gk::kHandBackLParam) {
                ++handBacks;
                // The counter is tested before it is lowered: 3, 2 and 1 refuse, and from 0 on the
                // hand-back is taken.
                return refusals-- > 0 ? 0 : 1;
            }
            return 1;
        });
    ASSERT_TRUE(rig.Start());
    gk::BeginNormalEnding(*rig.ctx);
    std::vector<int> results;
    // 0 means try again and -1 means done. EndingStep doesn't remember that it is done, so the
    // fifth call sends another hand-back and the caller has to stop at the first -1.
    for (int i = 0; i < 5; ++i) results.push_back(gk::EndingStep(*rig.ctx));
    EXPECT_THAT(results, ElementsAre(0, 0, 0, -1, -1));
    EXPECT_EQ(handBacks, 5);
}

// --- re-entrancy
// -----------------------------------------------------------------------------------

TEST(ReEntrancy, AnswerArrivesWhileTheOtherEndpointSends) {
    // A main client that relays a request straight back while the module is still inside
    // its send, so the server endpoint receives in the middle of the client's Send.
    ModuleRig rig(TestParams(), false);
    int nested = 0;
    std::vector<std::string> serverHeld;
    FakeMainClient mainClient(
        rig,
        [&](FakeMainClient& self, plat::UINT msg, plat::WPARAM wParam,
            plat::LPARAM lParam) -> plat::LRESULT {
            // The bind has to be accepted and the heartbeat answered, or the module would never
            // get as far as sending.
            if (msg == self.single)
                return wParam == gk::kSingleHeartbeat ? -3 : 1;
            if (msg != plat::WM_COPYDATA)
                return 0;
            const auto* cds = reinterpret_cast<const plat::COPYDATASTRUCT*>(lParam);
            if (cds->dwData != gk::kKindClient)
                return 1;
            // Turns the request round by changing its kind and keeping its bytes. The data belongs
            // to the sender and is passed on while the sender still waits in its call.
            plat::COPYDATASTRUCT back{gk::kKindServer, cds->cbData, cds->lpData};
            auto module = static_cast<plat::HWND>(wParam);
            ++nested;
            // Enters the module's window procedure a second time, since the outer send hasn't
            // returned yet.
            plat::LRESULT taken = self.platform->SendMessage(module, plat::WM_COPYDATA, 0,
                                                             reinterpret_cast<plat::LPARAM>(&back));
            // Read straight away, inside the nested call, so it shows what the server endpoint
            // held while the client was still sending.
            if (taken)
                serverHeld.push_back(*rig.ctx->serverEndpoint.recvList().ValueOf("command"));
            return 1;
        });
    ASSERT_TRUE(rig.Start());
    // The client endpoint is still composing when the server endpoint receives.
    rig.ctx->clientEndpoint.SetBeforeSend(
        [&](gk::Endpoint& ep) { EXPECT_EQ(ep.sendAllocated(), 3); });
    rig.Run(60);
    // No answer ever goes to the client, so it stays at its first request and exactly one message
    // is turned round.
    EXPECT_EQ(nested, 1);
    EXPECT_THAT(serverHeld, ElementsAre("CLIENTINIT"));
}

}  // namespace
