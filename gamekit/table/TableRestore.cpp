// The table games' recording hooks, the restore of an interrupted game and the window the
// player watches meanwhile.
#include <cstdint>

#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/messaging/SavedGameFrame.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/shell/ModuleShell.h"
#include "gamekit/table/TableGame.h"

namespace gk {

namespace {

constexpr const char* kRestoreClass = "Tarvona Casino - Restore old game";
constexpr const char* kRestoreTitle = "Restoring";
constexpr const char* kRestoreText = "Please wait. Restoring old game.";
constexpr int kRestoreWidth = 300;
constexpr int kRestoreHeight = 150;
constexpr plat::UINT kPlaybackBoxStyle = plat::MB_OK | plat::MB_SETFOREGROUND;

}  // namespace

// Both callbacks hold ctx by reference. ServerInit gives them to the server environment and the
// restore, so the context has to outlive those two.
PlaybackBoxes TableGame::Boxes(ModuleContext& ctx) {
    PlaybackBoxes boxes;
    boxes.error = [&ctx](std::string_view message, int user, std::string_view game, int index,
                         int error) {
        ctx.platform.MessageBox(ctx.mainWindow,
                                PlaybackErrorText(message, user, game, index, error), "INFO",
                                kPlaybackBoxStyle);
    };
    boxes.info = [&ctx](std::string_view message, int user, std::string_view game) {
        ctx.platform.MessageBox(ctx.mainWindow, PlaybackInfoText(message, user, game), "INFO",
                                kPlaybackBoxStyle);
    };
    return boxes;
}

// Runs after ServerInit if saved games are to be handed over: without a restore only the button
// log is hooked in. The hooks keep references to the log, the context and this game, all of which
// must live as long as the endpoints may call them.
void TableGame::InstallRecordingHooks(ModuleContext& ctx) {
    ButtonLog& log = table_.buttonLog;
    ctx.clientEndpoint.SetBeforeSend([&log](Endpoint& ep) { log.BeforeSend(ep); });
    ctx.clientEndpoint.SetAfterReceive([&log](Endpoint& ep) { log.AfterReceive(ep); });
    if (table_.restore)
        table_.restore->InstallHooks([this, &ctx](Endpoint& ep) { HandOverSavedGame(ctx, ep); });
}

void TableGame::HandOverSavedGame(ModuleContext& ctx, Endpoint& ep) {
    // A replay sends again what the saved game already holds.
    if (ctx.serverLink == nullptr || table_.restore->ReplayActive())
        return;
    SavedGameFrame frame;
    // The balance travels in the same frame as the save, so the two belong to the same moment. The
    // lobby gives this balance back to the module when the round is resumed.
    table_.serverEnv->money.dbGetMoney(kLocalUser, &frame.balance);
    // Uses the restore and the server without a check: InstallRecordingHooks sets this hook only
    // when there is a restore, and ServerInit makes that only after the server.
    frame.store = ComposeSavedGame(kLocalUser, ctx.params.gameId,
                                   PartsBeforeSending(*table_.restore, ep, *table_.server));
    const std::vector<std::uint8_t> bytes = EncodeSavedGameFrame(frame);
    // A main client that keeps no saved games refuses it; play goes on regardless.
    ctx.serverLink->SendSavedGame(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TableGame::RestoreCheck(ModuleContext&, int user) {
    if (table_.restore)
        table_.restore->RestoreCheck(user);
}

bool TableGame::ReplayActive(ModuleContext&) {
    return table_.restore && table_.restore->ReplayActive();
}

void TableGame::ReplayStep(ModuleContext&) {
    // Call it only while ReplayActive is true, since that is where a missing restore is caught.
    table_.restore->ReplayStep(kLocalUser);
}

bool TableGame::ReplayFinished(ModuleContext&) {
    // The button log, not the restore, decides when a replay is over.
    return table_.buttonLog.ReplayFinished();
}

void TableGame::OpenRestoreWindow(ModuleContext& ctx) {
    plat::Platform& p = ctx.platform;
    // A replayed round is silent and instant.
    animationsBefore_ = ctx.casinoOptions.animations;
    // The player's settings are kept in members until CloseRestoreWindow puts them back. Each
    // opening needs its close before the next one, or the zeros set below would be remembered as
    // the player's choice.
    effectsBefore_ = ctx.casinoOptions.soundEffects;
    voiceBefore_ = table_.options.voiceSamples;
    ctx.casinoOptions.animations = 0;
    ctx.casinoOptions.soundEffects = 0;
    table_.options.voiceSamples = 0;

    plat::WindowClass cls;
    cls.name = kRestoreClass;
    cls.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
    cls.blackBackground = false;
    cls.lightGreyBackground = true;
    p.RegisterClass(cls);
    const plat::SystemInfo si = p.GetSystemInfo();
    plat::CreateWindowParams params;
    params.className = kRestoreClass;
    params.title = kRestoreTitle;
    params.style = plat::WS_VISIBLE | plat::WS_DLGFRAME;
    params.width = kRestoreWidth;
    params.height = kRestoreHeight;
    // Centres the window: on a screen of 1024 by 768, x is (1024 - 300) / 2 = 362 and y is (768 -
    // 150) / 2 = 309.
    params.x = (si.screenWidth - kRestoreWidth) / 2;
    params.y = (si.screenHeight - kRestoreHeight) / 2;
    restoreWindow_ = p.CreateWindow(params);
    plat::CreateWindowParams label;
    label.className = plat::kStaticClass;
    label.title = kRestoreText;
    label.style = plat::WS_CHILD | plat::WS_VISIBLE;
    // At 30 and 240 wide, the label leaves 30 on the right of the 300 wide window too. Change
    // these together with kRestoreWidth and kRestoreHeight.
    label.x = 30;
    label.y = 30;
    label.width = 240;
    label.height = 70;
    label.parent = restoreWindow_;
    restoreText_ = p.CreateWindow(label);
    p.ShowWindow(restoreWindow_, plat::SW_SHOWNORMAL);
    p.UpdateWindow(restoreWindow_);
    p.ShowWindow(restoreText_, plat::SW_SHOWNORMAL);
    p.UpdateWindow(restoreText_);
}

void TableGame::CloseRestoreWindow(ModuleContext& ctx) {
    // The window handle also marks that the settings were put aside. Without this check a close
    // with no window open would overwrite the player's settings with stale values.
    if (restoreWindow_ == 0)
        return;
    plat::Platform& p = ctx.platform;
    ctx.casinoOptions.animations = animationsBefore_;
    ctx.casinoOptions.soundEffects = effectsBefore_;
    table_.options.voiceSamples = voiceBefore_;
    // A resumed module is started by the lobby with its main window hidden, so this is where the
    // table first appears, maximised if the player left it so.
    p.ShowWindow(ctx.mainWindow,
                 ctx.casinoOptions.maximised == 1 ? plat::SW_SHOWMAXIMIZED : plat::SW_SHOWNORMAL);
    p.UpdateWindow(ctx.mainWindow);
    // The label is a child of the window, so it goes before its parent.
    if (restoreText_ != 0)
        p.DestroyWindow(restoreText_);
    p.DestroyWindow(restoreWindow_);
    // Zeroed so that a second close returns at once.
    restoreText_ = restoreWindow_ = 0;
}

}  // namespace gk
