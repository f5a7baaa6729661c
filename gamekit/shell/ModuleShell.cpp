/*
 * Takes a game module's window from start to exit. StartModule brings up the window, the graphics
 * and the two links to the main client, MainLoop alternates between messages and frames, and
 * FinishModule frees the server and client state. The state shared by all steps sits in one
 * ModuleContext passed by reference, and the game's own work goes through ctx.game. Data from the
 * main client arrives as window messages, which WindowProcedure offers to MainClientMessage first
 * while ctx.running is 1. IdleTick steps the client and server between messages; a negative client
 * result destroys the window, and the resulting WM_QUIT ends the loop.
 */
#include "gamekit/shell/ModuleShell.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "gamekit/common/FormatV.h"
#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/shell/Game.h"
#include "gamekit/shell/ShellTexts.h"

namespace gk {

namespace {

constexpr plat::UINT kBoxError = plat::MB_OK | plat::MB_ICONERROR | plat::MB_SETFOREGROUND;

std::string Title(const ModuleContext& ctx) {
    return std::string(ctx.params.title);
}

// Where the picture sits in a client area of that size: centred.
plat::POINT PictureOrigin(const ModuleContext& ctx, int clientWidth, int clientHeight) {
    // A client area smaller than the picture gives a negative origin, so both sides are cropped
    // alike: 600 wide for a picture of 640 gives -20.
    return {(clientWidth - ctx.params.pictureWidth) / 2,
            (clientHeight - ctx.params.pictureHeight) / 2};
}

bool CreateMainWindow(ModuleContext& ctx) {
    plat::Platform& p = ctx.platform;
    plat::WindowClass cls;
    cls.name = Title(ctx);
    cls.style = plat::CS_HREDRAW | plat::CS_VREDRAW | plat::CS_OWNDC;
    cls.iconId = ctx.params.iconId;
    cls.blackBackground = true;
    // The procedure holds ctx by reference, so the context has to outlive the window.
    cls.proc = [&ctx](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        return WindowProcedure(ctx, h, m, w, l);
    };
    if (!p.RegisterClass(cls))
        return false;

    const plat::SystemInfo& si = ctx.systemInfo;
    const int pictureWidth = ctx.params.pictureWidth, pictureHeight = ctx.params.pictureHeight;
    // The frame and caption are added so that the client area matches the picture. With a frame of
    // 4 and a caption of 19, a 640x480 picture needs 648x507. That fits an 800x600 screen; on a
    // 640x480 screen the test below fails and the window takes the bare picture size.
    int width = pictureWidth + 2 * si.frameWidth;
    int height = pictureHeight + 2 * si.frameHeight + si.captionHeight;
    if (!(width < si.screenWidth && height < si.screenHeight)) {
        width = pictureWidth;
        height = pictureHeight;
    }
    // A screen no taller than the picture has no room for a caption, so the window gets no frame
    // at all.
    plat::UINT style =
        si.screenHeight <= pictureHeight ? plat::WS_POPUP : plat::WS_OVERLAPPEDWINDOW;
    if (ctx.casinoOptions.maximised == 1)
        style |= plat::WS_MAXIMIZE;

    plat::CreateWindowParams params;
    params.className = cls.name;
    params.title = cls.name;
    params.style = style;
    params.width = width;
    params.height = height;
    params.x = (si.screenWidth - width) / 2;
    params.y = (si.screenHeight - height) / 2;
    ctx.mainWindow = p.CreateWindow(params);
    if (ctx.mainWindow == 0)
        return false;

    // The title goes through "%s" so that a percent sign in it is not read as a format. SetTitle
    // also keeps it in titleBase, from which each later status change rebuilds the caption.
    SetTitle(ctx, "%s", cls.name.c_str());
    // The real client area is measured because a maximised window is larger than the size asked
    // for above.
    plat::RECT client;
    p.GetClientRect(ctx.mainWindow, &client);
    ctx.pictureOrigin = PictureOrigin(ctx, client.Width(), client.Height());
    return true;
}

void ShowMainWindow(ModuleContext& ctx, int showCommand) {
    plat::Platform& p = ctx.platform;
    // A showCommand of 0 means restore mode: the restore window opens, and restoreWindowOpen lets
    // RestoreRushing speed up the frames until IdleTick closes that window.
    int show = ctx.casinoOptions.maximised == 1 ? plat::SW_SHOWMAXIMIZED : plat::SW_SHOWNORMAL;
    if (showCommand != 0) {
        p.ShowWindow(ctx.mainWindow, show);
        p.UpdateWindow(ctx.mainWindow);
        return;
    }
    // Restore mode: the player watches the restore window instead, except where hidden
    // windows are not supported.
    if (ctx.systemInfo.platformId == plat::kPlatformWin32s) {
        p.ShowWindow(ctx.mainWindow, show);
        p.UpdateWindow(ctx.mainWindow);
    }
    ctx.game.OpenRestoreWindow(ctx);
    ctx.restoreWindowOpen = true;
}

void ApplyTitle(ModuleContext& ctx) {
    // Only the base is measured here, since SetStatusSuffix has already dropped a suffix over the
    // limit. The longest caption is therefore 250 + 2 + 250 = 502 characters.
    std::string shown = ctx.titleBase.size() > kMaxTitleLength
                            ? std::string(kTitleTooLong)
                            : ctx.titleBase + "  " + ctx.statusSuffix;
    ctx.platform.SetWindowText(ctx.mainWindow, shown);
}

void ClientNotify(ModuleContext& ctx, int event) {
    // Event 1 starts the waiting indicator, 0 ends it and -1 moves it on. A repeated 1 is ignored,
    // so it does not restart the dots. Nothing is shown until the first step after 250 ms, which
    // keeps short waits out of the title.
    std::uint32_t now = ctx.platform.timeGetTime();
    if (event == 1 && !ctx.waiting) {
        ctx.waiting = true;
        ctx.indicatorPhase = 0;
        ctx.lastIndicatorStep = now;
    } else if (event == 0 && ctx.waiting) {
        ctx.waiting = false;
        SetStatusSuffix(ctx, "%s", "");
    } else if (event == -1 && ctx.waiting && now - ctx.lastIndicatorStep >= kIndicatorStepMs) {
        ctx.lastIndicatorStep = now;
        // The phase runs 0, 1, 2, 3, 1 and so on, and as the precision of "%.*s" it cuts "..." to
        // one, two or three dots.
        ctx.indicatorPhase = ctx.indicatorPhase % 3 + 1;
        SetStatusSuffix(ctx, "%s%.*s", kWaitingText, ctx.indicatorPhase, "...");
    }
}

std::uint32_t Until(std::uint32_t now, std::uint32_t due) {
    // The signed difference stays right when the millisecond clock wraps: now 0xFFFFFFF0 and due
    // 0x00000004 give 20. A due time already past, such as 990 at 1000, gives 0. It holds for
    // distances below 2^31 ms, about 24 days.
    auto diff = static_cast<std::int32_t>(due - now);
    return diff < 0 ? 0u : static_cast<std::uint32_t>(diff);
}

std::uint32_t NextHeartbeatDue(ModuleContext& ctx, std::uint32_t now) {
    // HeartbeatIfDue needs the elapsed time to exceed the limit, hence the extra millisecond.
    // Without it the wait would end while the heartbeat is still not due, and the loop would turn
    // without sleeping.
    return Until(now, ctx.lastHeartbeat + ctx.params.heartbeatAfterMs + 1);
}

bool RestoreRushing(const ModuleContext& ctx) {
    // MainClientMessage zeroes the count when data arrives and IdleTick raises it once a frame.
    return ctx.restoreWindowOpen && ctx.framesSinceMessage < kRestoreRushFrames;
}

std::uint32_t NextDue(ModuleContext& ctx, std::uint32_t now) {
    if (RestoreRushing(ctx))
        return 0;
    // Five milliseconds after a frame, with the heartbeat 3000 ms away, this gives 15.
    return std::min(Until(now, ctx.lastFrame + kFrameMs), NextHeartbeatDue(ctx, now));
}

// The heartbeat, when it is due; the module ends when the main client does not answer it.
void HeartbeatIfDue(ModuleContext& ctx, std::uint32_t now) {
    plat::Platform& p = ctx.platform;
    // The unsigned subtraction gives the true elapsed time across a wrap of the clock.
    if (now - ctx.lastHeartbeat <= ctx.params.heartbeatAfterMs)
        return;
    // Stamped before sending, so the interval runs from one sending to the next, however long the
    // answer takes.
    ctx.lastHeartbeat = now;
    plat::LRESULT answer =
        ctx.clientLink == nullptr
            ? 0
            : p.SendMessage(ctx.mainClientWindow, ctx.clientLink->singleMessageId(),
                            kSingleHeartbeat, 0);
    if (answer != kHeartbeatAnswer) {
        p.MessageBox(ctx.mainWindow, kConnectionLost, ctx.params.lostConnectionCaption, kBoxError);
        // The loop ends at the next PumpOnce. An IdleTick in progress goes on, but skips the
        // client and server steps.
        ctx.running = 0;
    }
}

}  // namespace

// --- start-up ---------------------------------------------------------------------------------

void ReportError(ModuleContext& ctx, std::string_view sourceFile, long line,
                 std::string_view message) {
    // A deferred text waits in ctx.errorText until StartModule shows it after a failed start, or
    // PumpOnce on WM_QUIT. There is room for one text, so a later report replaces an earlier one.
    switch (ctx.params.errorReporting) {
        case ErrorReporting::kShowAtOnce:
            ctx.errorText = "Error:\n" + std::string(message);
            ctx.platform.MessageBox(0, ctx.errorText, "ERROR",
                                    plat::MB_OK | plat::MB_SETFOREGROUND);
            // Emptied so that StartModule does not show the same error a second time.
            ctx.errorText.clear();
            break;
        case ErrorReporting::kDeferred:
            ctx.errorText = "Error:\n" + std::string(message);
            break;
        case ErrorReporting::kDeferredWithLocation: {
            char head[256];
            // The name is cut to 200 bytes so that the head fits: 17 + 200 + 10 characters, up to
            // 20 for the number and 3 at the end make 250. The explicit length is needed because a
            // string_view need not end in a zero.
            std::snprintf(head, sizeof head, "Error in module \"%.*s\" at line %ld:\n\n",
                          static_cast<int>(std::min<std::size_t>(sourceFile.size(), 200)),
                          sourceFile.data(), line);
            ctx.errorText = head + std::string(message);
            break;
        }
    }
}

// Returns 1 to go on and 0 to stop. On 0, ctx.errorText is filled only for a deferred report; a
// box already shown, or a first copy brought forward, leaves it empty.
int Startup(ModuleContext& ctx, int showCommand) {
    plat::Platform& p = ctx.platform;
    ctx.showCommand = showCommand;

    // Only one copy of each module runs: a second one brings the first forward.
    if (plat::HWND other = p.FindWindow(ctx.params.title)) {
        // Bringing a window to the foreground does not restore it from an icon, so that is done
        // first.
        if (p.IsIconic(other))
            p.ShowWindow(other, plat::SW_RESTORE);
        p.SetForegroundWindow(other);
        return 0;
    }

    ctx.systemInfo = p.GetSystemInfo();
    // Seven bits give 128 colours, eight give the 256 needed.
    if (ctx.systemInfo.bitsPerPixel <= 7) {
        p.MessageBox(0, kNeeds256Colours, ctx.params.title, kBoxError);
        return 0;
    }

    // Loaded before the window is created, because CreateMainWindow reads maximised and WM_CREATE
    // reads music.
    ctx.casinoOptions = LoadCasinoOptions(p.files());
    ctx.game.LoadGameOptions(ctx);

    // F1 comes back as WM_COMMAND with kHelpCommand, where WindowProcedure opens the help file.
    p.DefineAccelerators(kAcceleratorTableId, {{plat::VK_F1, kHelpCommand}});
    ctx.accelerators = p.LoadAccelerators(kAcceleratorTableId);
    if (ctx.accelerators == 0 || !ctx.game.SeedRandom(ctx)) {
        ReportError(ctx, __FILE__, __LINE__, kSetupApplicationFailed);
        return 0;
    }

    if (!CreateMainWindow(ctx)) {
        ReportError(ctx, __FILE__, __LINE__, kSetupWindowsFailed);
        return 0;
    }

    if (auto failure = ctx.game.SetupGraphics(ctx)) {
        ReportError(ctx, __FILE__, __LINE__, *failure);
        return 0;
    }

    // Shown only after the graphics are set up, so a failure there returns without the window
    // having been shown.
    ShowMainWindow(ctx, showCommand);
    ctx.game.FinalSetup(ctx);
    return 1;
}

void Shutdown(ModuleContext& ctx) {
    // Without an options file of its own, a module writes the casino options here; otherwise the
    // game saves its own.
    if (ctx.params.optionsFile.empty())
        SaveCasinoOptions(ctx.platform.files(), ctx.casinoOptions);
    else
        ctx.game.SaveGameOptions(ctx);
    // A failed start can arrive here before the table was loaded, so a zero handle is skipped.
    if (ctx.accelerators != 0)
        ctx.platform.DestroyAcceleratorTable(ctx.accelerators);
    ctx.accelerators = 0;
    ctx.game.FreeResources(ctx);
}

bool StartModule(ModuleContext& ctx, int showCommand) {
    plat::Platform& p = ctx.platform;
    ctx.errorText.clear();
    p.SetCursor(p.LoadCursor(plat::IDC_WAIT));

    if (!Startup(ctx, showCommand)) {
        // Empty when Startup stopped silently or its message has already been shown.
        if (!ctx.errorText.empty())
            p.MessageBox(0, ctx.errorText, ctx.params.title, kBoxError);
        Shutdown(ctx);
        return false;
    }

    p.SetCursor(p.LoadCursor(plat::IDC_ARROW));
    if (!ctx.game.CreateClientState(ctx))
        return false;

    ctx.clientEndpoint.Init("clientout.log", "clientin.log");
    auto clientLink = std::make_unique<MainClientLink>(p);
    clientLink->Register(1);
    // The raw pointer is taken before the move, after which the endpoint owns the link.
    // ctx.clientLink must not be used once the endpoint has let go of it.
    ctx.clientLink = clientLink.get();
    ctx.clientEndpoint.SetLink(std::move(clientLink));
    // Set before Connect, because WindowProcedure passes on the main client's messages only while
    // running is 1, and some may come in during the call.
    ctx.running = 1;

    if (auto failure = ctx.clientLink->Connect(ctx.mainWindow)) {
        p.MessageBox(ctx.mainWindow, *failure, "FATAL ERROR", kBoxError);
        ctx.running = 0;
        ctx.game.FreeClientState(ctx);
        return false;
    }
    // Kept for the heartbeat and for the server link, which adopts this window below instead of
    // connecting itself.
    ctx.mainClientWindow = ctx.clientLink->mainWindow();

    if (!ctx.game.ServerInit(ctx)) {
        ctx.running = 0;
        ctx.game.FreeClientState(ctx);
        return false;
    }
    ctx.serverEndpoint.Init("serverout.log", "serverin.log");
    auto serverLink = std::make_unique<MainClientLink>(p);
    serverLink->Register(2);
    serverLink->Adopt(ctx.mainClientWindow, ctx.mainWindow);
    ctx.serverLink = serverLink.get();
    ctx.serverEndpoint.SetLink(std::move(serverLink));
    ctx.running = 1;

    // The recording and notify hooks are in place before RestoreCheck runs. The notify hook feeds
    // the waiting indicator in the title.
    if (ctx.params.restore) {
        ctx.game.InstallRecordingHooks(ctx);
        if (ctx.params.clientNotifyHook)
            ctx.clientEndpoint.SetNotify(
                [&ctx](Endpoint&, int event) { ClientNotify(ctx, event); });
        ctx.game.RestoreCheck(ctx, kLocalUser);
    }
    return true;
}

void FinishModule(ModuleContext& ctx) {
    // Freed in the reverse of the order StartModule set them up.
    ctx.game.FreeServerState(ctx);
    ctx.game.FreeClientState(ctx);
}

int WinMain(ModuleContext& ctx, int showCommand) {
    if (!StartModule(ctx, showCommand))
        return 0;
    int exitCode = MainLoop(ctx);
    FinishModule(ctx);
    return exitCode;
}

// --- main loop --------------------------------------------------------------------------------

void IdleTick(ModuleContext& ctx) {
    plat::Platform& p = ctx.platform;
    std::uint32_t now = p.timeGetTime();

    // The music check shares the heartbeat's schedule and must come first: HeartbeatIfDue sets
    // lastHeartbeat to now, after which this condition would be false.
    if (now - ctx.lastHeartbeat > ctx.params.heartbeatAfterMs &&
        (ctx.params.musicRestart == MusicRestart::kAlways ||
         (ctx.params.musicRestart == MusicRestart::kWhileActive && ctx.active == 1)))
        ctx.game.RestartMusicIfEnded(ctx);
    HeartbeatIfDue(ctx, now);

    // Read once, before the frame count goes up, so that the early return and the calculation of
    // over agree.
    const bool rushing = RestoreRushing(ctx);
    if (now - ctx.lastFrame < kFrameMs && !rushing)
        return;
    ++ctx.framesSinceMessage;
    // How late the frame is. When rushing, a frame may come before its 20 ms are up and the
    // difference would be negative, so 0 is used.
    auto over = rushing ? 0 : static_cast<std::int64_t>(now - ctx.lastFrame) - kFrameMs;
    // Moving lastFrame back makes the next frame due sooner. At 30 ms since the last frame, over
    // is 10: the first two modes make the next one due in 10 ms, kNone in 20. At 100 ms, over is
    // 80: kCappedAt40 goes back 40 ms and so runs two extra frames at once, while kDroppedOver40
    // forgets the delay.
    switch (ctx.params.catchUp) {
        case FrameCatchUp::kCappedAt40:
            ctx.lastFrame = now - static_cast<std::uint32_t>(std::min<std::int64_t>(over, 40));
            break;
        case FrameCatchUp::kDroppedOver40:
            ctx.lastFrame = now - static_cast<std::uint32_t>(over <= 40 ? over : 0);
            break;
        case FrameCatchUp::kNone:
            ctx.lastFrame = now;
            break;
    }

    // Checked again because the heartbeat above may have cleared it.
    if (ctx.running == 1) {
        int clientResult = ctx.game.ClientStep(ctx);
        int serverResult = 0;
        // A replay takes the place of the server step, and serverResult then stays 0.
        if (ctx.game.ReplayActive(ctx))
            ctx.game.ReplayStep(ctx);
        else
            serverResult = ctx.game.ServerStep(ctx, kLocalUser);
        // Asked every frame, so a restore start without a saved game closes its window too.
        if (ctx.game.ReplayFinished(ctx) && ctx.restoreWindowOpen) {
            ctx.game.CloseRestoreWindow(ctx);
            ctx.restoreWindowOpen = false;
        }
        if (serverResult == -2) {
            // The failed server answers -2 from now on; one box says so.
            if (ctx.params.serverFatalBox && !ctx.serverFailed)
                p.MessageBox(ctx.mainWindow, kServerFatalError, "INFO",
                             plat::MB_OK | plat::MB_SETFOREGROUND);
            ctx.serverFailed = true;
        }
        // WM_DESTROY posts the quit message, so PumpOnce does the final Shutdown on a later turn.
        if (clientResult < 0)
            p.DestroyWindow(ctx.mainWindow);
    }
    // The window may have been destroyed just above, and then there is nothing to draw on.
    if (p.IsWindow(ctx.mainWindow))
        ctx.game.AnimateAndPresent(ctx);
}

void EnterMainLoop(ModuleContext& ctx) {
    ctx.game.DrawInitialScene(ctx);
    // The timer resolution Video Poker raises is already 1 ms on this platform.
}

bool PumpOnce(ModuleContext& ctx, int* exitCode) {
    plat::Platform& p = ctx.platform;
    if (ctx.running != 1) {
        *exitCode = 0;
        return false;
    }
    plat::MSG msg;
    // One message is handled per turn and returns at once, so a frame runs only when the queue is
    // empty.
    if (p.PeekMessage(&msg, true)) {
        if (msg.message == plat::WM_QUIT) {
            if (!ctx.errorText.empty())
                p.MessageBox(0, ctx.errorText, ctx.params.title, kBoxError);
            Shutdown(ctx);
            *exitCode = static_cast<int>(msg.wParam);
            return false;
        }
        // A translated accelerator has already been delivered as WM_COMMAND and must not be
        // dispatched again as a key.
        if (!p.TranslateAccelerator(ctx.mainWindow, ctx.accelerators, msg)) {
            p.TranslateMessage(msg);
            p.DispatchMessage(msg);
        }
        return true;
    }
    if (ctx.active == 1) {
        IdleTick(ctx);
        // Skipped when the tick ended the module, as waiting would only delay the exit. The time
        // is read afresh because the tick itself took some: after 15 ms, only 5 of a 20 ms frame
        // are left.
        if (ctx.running == 1) {
            // Sleep until the next frame or heartbeat is due, or a message arrives.
            p.WaitMessage(NextDue(ctx, p.timeGetTime()));
        }
    } else {
        // No frames in the background, but the heartbeat goes on: a module whose main client
        // is gone must not live on unseen until the player comes back to it.
        HeartbeatIfDue(ctx, p.timeGetTime());
        if (ctx.running == 1)
            p.WaitMessage(NextHeartbeatDue(ctx, p.timeGetTime()));
    }
    return true;
}

int MainLoop(ModuleContext& ctx) {
    EnterMainLoop(ctx);
    int exitCode = 0;
    while (PumpOnce(ctx, &exitCode)) {
    }
    return exitCode;
}

// --- title, report, endings -------------------------------------------------------------------

void SetTitle(ModuleContext& ctx, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ctx.titleBase = FormatV(format, args);
    va_end(args);
    ApplyTitle(ctx);
}

void SetStatusSuffix(ModuleContext& ctx, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ctx.statusSuffix = FormatV(format, args);
    va_end(args);
    // A suffix that is too long is dropped and the base title stays, whereas a base that is too
    // long is replaced by an error text in ApplyTitle.
    if (ctx.statusSuffix.size() > kMaxTitleLength)
        ctx.statusSuffix.clear();
    ApplyTitle(ctx);
}

std::string BuildFatalReport(std::string_view clientMessage, const TagList& received) {
    // 159 characters without the terminator. "CLIENT: " takes 8, leaving 151 for the client's
    // message.
    constexpr std::size_t kRoom = kReportSize - 1;
    std::string report = "CLIENT: ";
    report.append(clientMessage.substr(0, kRoom - report.size()));
    const std::string* server = received.ValueOf("ERRORMSG");
    constexpr std::string_view kServerHead = "\nSERVER: ";
    // The server part is added only if at least one character of its text fits. A client message
    // of 100 leaves 159 - 108 - 9 = 42 for it; one of 142 or more leaves none, and the heading is
    // left out too.
    if (server != nullptr && !server->empty() && report.size() + kServerHead.size() < kRoom) {
        report.append(kServerHead);
        report.append(server->substr(0, kRoom - report.size()));
    }
    return report;
}

void BeginNormalEnding(ModuleContext& ctx) {
    // Written before EndingStep hands the focus back, so a changed maximised setting is on disk by
    // then.
    SaveCasinoOptions(ctx.platform.files(), ctx.casinoOptions);
    ctx.ending = true;
    ctx.endingResult = -1;
}

void BeginFatalEnding(ModuleContext& ctx, std::string_view clientMessage) {
    SaveCasinoOptions(ctx.platform.files(), ctx.casinoOptions);
    // The box holds up the ending until the player closes it; only then can EndingStep start to
    // report -2.
    ctx.platform.MessageBox(ctx.mainWindow,
                            BuildFatalReport(clientMessage, ctx.clientEndpoint.recvList()),
                            "FATAL ERROR", kBoxError);
    ctx.ending = true;
    ctx.endingResult = -2;
}

int EndingStep(ModuleContext& ctx) {
    ctx.clientEndpoint.RetryWake();
    // Asked again on each client step until the main client is active. The 0 keeps IdleTick
    // running until then, and the negative result makes it destroy the window.
    return ctx.clientEndpoint.ActivateMainClient() == 1 ? ctx.endingResult : 0;
}

// --- window procedure -------------------------------------------------------------------------

void QuitDialogue(ModuleContext& ctx) {
    plat::Platform& p = ctx.platform;
    // An earlier request is withdrawn first, so a refusal or a Cancel below leaves none pending.
    ctx.game.SetQuitRequest(ctx, false);
    if (!ctx.game.CanLeaveNow(ctx)) {
        p.MessageBox(ctx.mainWindow, ctx.params.cantQuitText, ctx.params.title,
                     plat::MB_OK | plat::MB_SETFOREGROUND);
        return;
    }
    if (p.MessageBox(ctx.mainWindow, kReturnToMainMenu, ctx.params.title,
                     plat::MB_OKCANCEL | plat::MB_SETFOREGROUND) != plat::IDOK)
        return;
    plat::WINDOWPLACEMENT placement;
    // A minimised window matches neither case and keeps the earlier setting.
    if (p.GetWindowPlacement(ctx.mainWindow, &placement)) {
        if (placement.showCmd == plat::SW_SHOWNORMAL)
            ctx.casinoOptions.maximised = 0;
        if (placement.showCmd == plat::SW_SHOWMAXIMIZED)
            ctx.casinoOptions.maximised = 1;
    }
    // This only records the wish; the window goes when the client step returns a negative result.
    ctx.game.SetQuitRequest(ctx, true);
}

namespace {

// Messages from the main client; none when the message is not one of them.
std::optional<plat::LRESULT> MainClientMessage(ModuleContext& ctx, plat::HWND hwnd, plat::UINT msg,
                                               plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::Platform& p = ctx.platform;
    if (msg == plat::WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const plat::COPYDATASTRUCT*>(lParam);
        if (cds == nullptr)
            return 0;
        // Data of whatever kind counts as progress and gives a rushing replay its full 200 frames
        // again.
        ctx.framesSinceMessage = 0;
        switch (cds->dwData) {
            case kKindClient:
                // The sender's memory is valid only while this message is being handled, so the
                // text has to be taken out here.
                return ctx.clientEndpoint.Receive(ReceivedText(cds->lpData, cds->cbData));
            case kKindServer:
                return ctx.serverEndpoint.Receive(ReceivedText(cds->lpData, cds->cbData));
            case kKindAccount: {
                auto record = ParseAccountRecord(cds->lpData, cds->cbData);
                if (!record)
                    return 0;  // a short or damaged record changes nothing
                ctx.account = *record;
                ctx.balance = record->balance;
                ctx.game.AccountRecordArrived(ctx);
                return 1;
            }
            default:
                return p.DefWindowProc(hwnd, msg, wParam, lParam);
        }
    }
    if (ctx.clientLink != nullptr && msg == ctx.clientLink->singleMessageId()) {
        // With a balance of 500 and 20 reserved, the record goes out with 480 while ctx.balance
        // stays at 500. The record is sent separately through the server link; the request itself
        // gets the default result.
        if (wParam == kSingleBalanceRequest) {
            // What may be spent: a stake held back for the round in progress is not.
            if (!ctx.params.balanceRequestSendsRecord)
                ctx.account.balance = ctx.balance - ctx.game.ReservedStake(ctx);
            if (ctx.serverLink != nullptr)
                ctx.serverLink->SendAccountRecord(ctx.account);
            return p.DefWindowProc(hwnd, msg, wParam, lParam);
        }
        if (wParam == kSingleHeartbeat)
            return kHeartbeatAnswer;
    }
    return std::nullopt;
}

}  // namespace

plat::LRESULT WindowProcedure(ModuleContext& ctx, plat::HWND hwnd, plat::UINT msg,
                              plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::Platform& p = ctx.platform;
    // Before the links are set up and after the loop is told to end, the main client's messages
    // get default processing.
    if (ctx.running == 1) {
        if (auto result = MainClientMessage(ctx, hwnd, msg, wParam, lParam))
            return *result;
    }
    Game& game = ctx.game;
    switch (msg) {
        case plat::WM_CREATE:
            // Known before CreateWindow returns, so the music's end notice has a window.
            ctx.mainWindow = hwnd;
            if (ctx.casinoOptions.music == 1)
                game.StartMusic(ctx);
            return 0;
        case plat::WM_KEYDOWN:
            return ctx.params.keyDownHandled ? 0 : p.DefWindowProc(hwnd, msg, wParam, lParam);
        case plat::WM_KEYUP:
            // Escape is a key release like any other (at a result prompt it starts the new
            // game) and then asks to close.
            game.KeyReleased(ctx, wParam);
            // Posted rather than sent, so this key release is finished before the quit dialogue
            // can open.
            if (wParam == plat::VK_ESCAPE)
                p.PostMessage(hwnd, plat::WM_CLOSE, 0, 0);
            return 0;
        case plat::WM_CHAR: {
            // Bit 30 tells that the key was already down before this message.
            if (lParam & (plat::LPARAM{1} << 30))
                return 0;  // auto-repeat
            if (game.InputBlocked(ctx))
                return 0;
            int button = game.ButtonForChar(ctx, static_cast<char>(wParam));
            if (button >= 0)
                game.PressButton(ctx, button);
            return 0;
        }
        case plat::WM_MOUSEMOVE:
        case plat::WM_LBUTTONDOWN:
        case plat::WM_LBUTTONUP:
        case plat::WM_RBUTTONDOWN:
        case plat::WM_RBUTTONUP:
            if (!game.InputBlocked(ctx))
                game.MouseInput(ctx, msg, plat::LoWord(lParam), plat::HiWord(lParam), wParam);
            return 0;
        case plat::WM_SETCURSOR:
            game.SetGameCursor(ctx);
            // A nonzero result stops default processing from setting the cursor again.
            return 1;
        case plat::WM_COMMAND:
            // The command number is in the low word; an accelerator sets the high word to 1, so F1
            // arrives as 0x00010068, and 0x68 is 104.
            if (plat::LoWord(static_cast<plat::LPARAM>(wParam)) != kHelpCommand)
                return p.DefWindowProc(hwnd, msg, wParam, lParam);
            if (!p.WinHelp(hwnd, ctx.params.helpFile, plat::HELP_FINDER))
                p.MessageBox(hwnd, kHelpFailed, ctx.params.title, kBoxError);
            return 0;
        case plat::WM_SIZE:
            // Minimising reports a size of 0 by 0, which gives -320, -240 for a 640x480 picture;
            // the WM_SIZE on restoring sets it right again.
            ctx.pictureOrigin = PictureOrigin(ctx, plat::LoWord(lParam), plat::HiWord(lParam));
            return 0;
        case plat::WM_PAINT:
            game.Paint(ctx);
            return 0;
        case plat::WM_CLOSE:
            if (ctx.params.closeSetsEndRequest)
                game.SetQuitRequest(ctx, true);
            else
                QuitDialogue(ctx);
            return 0;
        case plat::WM_ACTIVATEAPP:
            // PumpOnce runs frames only while this is 1; in the background just the heartbeat goes
            // on.
            ctx.active = wParam != 0 ? 1 : 0;
            if (ctx.active)
                game.ResumeMusic(ctx);
            else
                game.PauseMusic(ctx);
            return 0;
        case plat::WM_QUERYNEWPALETTE:
            return game.QueryNewPalette(ctx);
        case plat::WM_PALETTECHANGED:
            // Answering a change this window made itself could set off another one, and so on
            // without end.
            if (static_cast<plat::HWND>(wParam) != hwnd)
                game.PaletteChanged(ctx, static_cast<plat::HWND>(wParam));
            return 0;
        case plat::MM_MCINOTIFY:
            game.MusicNotify(ctx, wParam, lParam);
            return 0;
        case plat::WM_DESTROY:
            if (ctx.casinoOptions.music == 1)
                game.StopMusic(ctx);
            // Closes the help window this module may have opened.
            p.WinHelp(hwnd, ctx.params.helpFile, plat::HELP_QUIT);
            p.PostQuitMessage(0);
            return 0;
        default:
            return p.DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace gk
