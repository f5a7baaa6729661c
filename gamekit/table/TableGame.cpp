/*
 * Answers the shell's hooks by passing each call on to a part of the one TableContext the game was
 * given: graphics, buttons, server, saved-game restore or music. SetupGraphics has to succeed
 * before the client's steps, drawing and mouse input run, because they use the button table
 * without checking that it is there. ServerInit builds the server side in order of need, and
 * FreeServerState takes the restore, the save store and the server down again in reverse. In each
 * client step, replayed presses go in first and the game's own TableStep follows.
 */
#include "gamekit/table/TableGame.h"

#include <algorithm>
#include <ctime>

namespace gk {

TableGame::TableGame(TableContext& table, ButtonHooks& controls, TableDescription description)
    : table_(table), controls_(controls), description_(std::move(description)) {}

void TableGame::LoadGameOptions(ModuleContext& ctx) {
    // Set here and in SetupGraphics, so the table can reach the shell whichever of the two hooks
    // runs first.
    table_.shell = &ctx;
    table_.options = LoadCardGameOptions(ctx.platform.files(), ctx.params.optionsFile);
}

void TableGame::SaveGameOptions(ModuleContext& ctx) {
    SaveCardGameOptions(ctx.platform.files(), ctx.params.optionsFile, table_.options);
}

std::optional<std::string> TableGame::SetupGraphics(ModuleContext& ctx) {
    table_.shell = &ctx;
    ModuleGraphics::Setup setup;
    setup.screenWidth = ctx.params.pictureWidth;
    setup.screenHeight = ctx.params.pictureHeight;
    // A failure text ends the set-up at once and leaves table_.buttons as it was, null on a first
    // start, which SetGameCursor and CanLeaveNow check for.
    if (auto failure = table_.graphics.SetUp(ctx.platform, ctx.mainWindow, setup))
        return failure;
    if (auto failure = SetUpTable(ctx))
        return failure;
    // KeyAt reads the key colour from a pixel of the loaded pictures, so this has to stay after
    // SetUp.
    const plat::POINT key = description_.spriteKeyPixel;
    table_.buttons = std::make_unique<ButtonTable>(
        description_.buttons, table_.graphics.screen, table_.graphics.data,
        table_.graphics.KeyAt(key.x, key.y), controls_, &table_.status, &ctx.platform,
        description_.buttonCursor);
    table_.buttons->SetHitMap(table_.graphics.buttonMap);
    return std::nullopt;
}

bool TableGame::SeedRandom(ModuleContext& ctx) {
    // The seed is an optional, so a fixed seed of 0 still counts as set. Without one, the tick
    // count and the wall clock together give it.
    table_.random.Seed(seed_ ? *seed_
                             : CardRandomSeed(ctx.platform.timeGetTime(),
                                              static_cast<std::int64_t>(std::time(nullptr))));
    return true;
}

void TableGame::FreeResources(ModuleContext&) {
    table_.waves.cache().Clear();
}

int TableGame::ClientStep(ModuleContext& ctx) {
    ButtonTable& buttons = *table_.buttons;
    // Due presses of a replay go in before TableStep, so the state machine can act on them in this
    // same step.
    table_.buttonLog.ReplayDue([&buttons](int id) { return buttons.Enabled(id); },
                               [&buttons](int id) { buttons.PressKey(id); });
    table_.slots.SetAnimationsOn(table_.AnimationsOn());
    // Only the numbers before and after the step are compared: going from state 3 through 4 to 5
    // counts as one change, and leaving 3 and coming back to it within the step counts as none.
    const int before = ClientStateNumber();
    const int result = TableStep(ctx);
    if (ClientStateNumber() != before)
        table_.buttonLog.CountStateChange();
    return result;
}

bool TableGame::ServerInit(ModuleContext& ctx) {
    table_.money = std::make_unique<LocalPlayMoney>(ctx.balance);
    // An account given through UseMoney wins over the play money, which is made in either case.
    MoneyOps& money = externalMoney_ != nullptr ? *externalMoney_ : *table_.money;
    const PlaybackBoxes boxes = Boxes(ctx);
    TableContext& table = table_;
    // The callback looks up table.restore when it is called, not now: the restore is made further
    // down, since it needs the server and the server needs this environment.
    table_.serverEnv =
        std::make_unique<ServerEnv>(ServerEnv{money, table_.random,
                                              [&table] {
                                                  if (table.restore)
                                                      table.restore->ResetAtBeginPlay();
                                              },
                                              boxes.error});
    // A factory set by UseServer comes before the description's own. With neither, there is no
    // server and the start fails.
    const ServerFactory& make = serverFactory_ ? serverFactory_ : description_.serverInit;
    table_.server = make ? make(ctx.params.gameId, *table_.serverEnv) : nullptr;
    if (table_.server == nullptr)
        return false;
    table_.saveStore = std::make_unique<SaveStore>(ctx.platform.files());
    // The restore works on the server and the save store, so both have to exist before it.
    table_.restore =
        std::make_unique<ServerRestore>(*table_.server, ctx.serverEndpoint, *table_.saveStore,
                                        std::string(ctx.params.gameId), boxes);
    return true;
}

int TableGame::ServerStep(ModuleContext& ctx, int user) {
    // Without a server each step reports failure, while ReservedStake answers 0.
    return table_.server != nullptr ? table_.server->ServerStep(ctx.serverEndpoint, user)
                                    : kStepFailed;
}

void TableGame::FreeServerState(ModuleContext&) {
    // The restore goes first because it was handed the server and the save store, which must not
    // go away under it.
    table_.restore.reset();
    table_.saveStore.reset();
    table_.server.reset();
}

void TableGame::DrawInitialScene(ModuleContext&) {
    table_.buttons->RedrawAll();
}

void TableGame::AnimateAndPresent(ModuleContext& ctx) {
    // The account record may come after the first request went out; show it when it does.
    const char* text = ctx.account.mode;
    // The mode is a char array that may be full to its last byte without a terminator, so the
    // search for the end stops at the array's size.
    const std::string mode(text, std::find(text, text + sizeof ctx.account.mode, '\0'));
    // modeShown_ starts empty, so the status line is told nothing until a mode arrives, and then
    // only when the text changes.
    if (mode != modeShown_) {
        modeShown_ = mode;
        table_.status.ShowModeText(mode);
    }
    // Movements and status come before Present, so they show in this frame and not in the next.
    StepAnimations(ctx);
    table_.status.IdleTick(table_.buttons->OverEnabledButton());
    table_.graphics.Present(ctx.platform, ctx.mainWindow, ctx.pictureOrigin);
}

void TableGame::Paint(ModuleContext& ctx) {
    table_.graphics.Paint(ctx.platform, ctx.mainWindow, ctx.pictureOrigin);
}

bool TableGame::InputBlocked(ModuleContext&) {
    return table_.buttonLog.ReplayBlocksInput();
}

void TableGame::MouseInput(ModuleContext& ctx, plat::UINT msg, int x, int y, plat::WPARAM keys) {
    // The mouse comes in window coordinates and the buttons want picture coordinates: with the
    // picture at (100, 40), a click at (130, 90) becomes (30, 50).
    table_.buttons->MouseInput(msg, x - ctx.pictureOrigin.x, y - ctx.pictureOrigin.y, keys);
    // Told wherever the button comes up, so a control held down with the mouse can let go even
    // when the pointer has left it.
    if (msg == plat::WM_LBUTTONUP)
        controls_.LeftReleasedAnywhere();
}

int TableGame::ButtonForChar(ModuleContext&, char c) {
    return controls_.ButtonForChar(c);
}

void TableGame::PressButton(ModuleContext&, int button) {
    table_.buttons->PressKey(button);
}

void TableGame::KeyReleased(ModuleContext&, plat::WPARAM vk) {
    // A released key presses buttons too, so a replay holds it back like a click.
    if (!table_.buttonLog.ReplayBlocksInput())
        controls_.KeyReleased(vk);
}

void TableGame::SetGameCursor(ModuleContext&) {
    // The cursor may be asked for before SetupGraphics has made the buttons.
    if (table_.buttons)
        table_.buttons->UpdateCursor();
}

double TableGame::ReservedStake(ModuleContext&) {
    return table_.server != nullptr ? table_.server->ReservedStake() : 0;
}

bool TableGame::CanLeaveNow(ModuleContext&) {
    // Before the buttons exist the answer is no, so a caller gets a plain refusal during start-up.
    return table_.buttons != nullptr && table_.buttons->Enabled(description_.exitButton);
}

void TableGame::StartMusic(ModuleContext& ctx) {
    table_.music.OpenAndPlay(ctx.mainWindow, ctx.params.musicFile);
}

void TableGame::StopMusic(ModuleContext&) {
    table_.music.Close();
}

void TableGame::PauseMusic(ModuleContext& ctx) {
    table_.music.FocusChange(ctx.mainWindow, true);
}

void TableGame::ResumeMusic(ModuleContext& ctx) {
    table_.music.FocusChange(ctx.mainWindow, false);
}

void TableGame::RestartMusicIfEnded(ModuleContext& ctx) {
    table_.music.Watchdog(ctx.mainWindow, ctx.params.musicFile);
}

void TableGame::MusicNotify(ModuleContext& ctx, plat::WPARAM, plat::LPARAM lParam) {
    table_.music.Notify(ctx.mainWindow, lParam);
}

plat::LRESULT TableGame::QueryNewPalette(ModuleContext& ctx) {
    return table_.graphics.QueryNewPalette(ctx.platform, ctx.mainWindow);
}

void TableGame::PaletteChanged(ModuleContext& ctx, plat::HWND changedBy) {
    table_.graphics.PaletteChanged(ctx.platform, ctx.mainWindow, changedBy);
}

}  // namespace gk
