#include "bj/module/BjGame.h"

#include <algorithm>
#include <ctime>

#include "bj/server/Server.h"
#include "bj/table/Buttons.h"
#include "bj/table/TableLayout.h"
#include "gamekit/shell/ModuleParams.h"
#include "gamekit/shell/ModuleShell.h"
#include "gamekit/shell/ShellTexts.h"

namespace bj {

namespace {

constexpr int kButtonCursor = 106;

}  // namespace

void BjGame::LoadGameOptions(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    m_.options = gk::LoadCardGameOptions(ctx.platform.files(), ctx.params.optionsFile);
}

void BjGame::SaveGameOptions(gk::ModuleContext& ctx) {
    gk::SaveCardGameOptions(ctx.platform.files(), ctx.params.optionsFile, m_.options);
}

std::optional<std::string> BjGame::SetupGraphics(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    gk::ModuleGraphics::Setup setup;
    if (auto failure = m_.graphics.SetUp(ctx.platform, ctx.mainWindow, setup))
        return failure;
    if (!m_.view.SetUp())
        return std::string(gk::kSetupBuffersFailed);
    const int spriteKey = m_.graphics.KeyAt(layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y);
    m_.buttons = std::make_unique<gk::ButtonTable>(MakeButtonRecords(), m_.graphics.screen,
                                                   m_.graphics.data, spriteKey, controls_,
                                                   &m_.status, &ctx.platform, kButtonCursor);
    m_.buttons->SetHitMap(m_.graphics.buttonMap);
    return std::nullopt;
}

bool BjGame::SeedRandom(gk::ModuleContext& ctx) {
    m_.random.Seed(seed_ ? *seed_
                         : gk::CardRandomSeed(ctx.platform.timeGetTime(),
                                              static_cast<std::int64_t>(std::time(nullptr))));
    return true;
}

void BjGame::FreeResources(gk::ModuleContext&) {
    m_.waves.cache().Clear();
}

bool BjGame::CreateClientState(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    m_.client = ClientRecord{};
    m_.view.jitter().Fill(m_.random);
    return true;
}

int BjGame::ClientStep(gk::ModuleContext&) {
    return client_.Step();
}

bool BjGame::ServerInit(gk::ModuleContext& ctx) {
    m_.money = std::make_unique<gk::LocalPlayMoney>(ctx.balance);
    gk::MoneyOps& money = externalMoney_ != nullptr ? *externalMoney_ : *m_.money;
    m_.serverEnv = std::make_unique<gk::ServerEnv>(gk::ServerEnv{money, m_.random, {}, {}});
    m_.server = serverFactory_ ? serverFactory_(*m_.serverEnv)
                               : bj::ServerInit(ctx.params.gameId, *m_.serverEnv);
    return m_.server != nullptr;
}

int BjGame::ServerStep(gk::ModuleContext& ctx, int user) {
    return m_.server != nullptr ? m_.server->ServerStep(ctx.serverEndpoint, user) : gk::kStepFailed;
}

void BjGame::FreeServerState(gk::ModuleContext&) {
    m_.server.reset();
}

void BjGame::InstallRecordingHooks(gk::ModuleContext& ctx) {
    ctx.clientEndpoint.SetBeforeSend([this](gk::Endpoint& ep) { m_.buttonLog.WriteTriples(ep); });
    ctx.clientEndpoint.SetAfterReceive([this](gk::Endpoint& ep) { m_.buttonLog.ReadAnswer(ep); });
}

void BjGame::DrawInitialScene(gk::ModuleContext&) {
    m_.buttons->RedrawAll();
}

void BjGame::AnimateAndPresent(gk::ModuleContext& ctx) {
    // The account record may come after the first request went out; show it when it does.
    const char* text = ctx.account.mode;
    const std::string mode(text, std::find(text, text + sizeof ctx.account.mode, '\0'));
    if (mode != modeShown_) {
        modeShown_ = mode;
        m_.status.ShowModeText(mode);
    }
    m_.view.Step();
    m_.status.IdleTick(m_.buttons->OverEnabledButton());
    m_.graphics.Present(ctx.platform, ctx.mainWindow, ctx.pictureOrigin);
}

void BjGame::Paint(gk::ModuleContext& ctx) {
    m_.graphics.Paint(ctx.platform, ctx.mainWindow, ctx.pictureOrigin);
}

bool BjGame::InputBlocked(gk::ModuleContext&) {
    return m_.buttonLog.BlocksInput();
}

void BjGame::MouseInput(gk::ModuleContext& ctx, plat::UINT msg, int x, int y, plat::WPARAM keys) {
    const int tableX = x - ctx.pictureOrigin.x, tableY = y - ctx.pictureOrigin.y;
    m_.buttons->MouseInput(msg, tableX, tableY, keys);
    if (msg == plat::WM_LBUTTONUP)
        controls_.LeftReleased();
}

int BjGame::ButtonForChar(gk::ModuleContext&, char c) {
    return Controls::ButtonForChar(c);
}

void BjGame::PressButton(gk::ModuleContext&, int button) {
    m_.buttons->PressKey(button);
}

void BjGame::KeyReleased(gk::ModuleContext&, plat::WPARAM vk) {
    // A released key presses buttons too, so a replay holds it back like a click.
    if (m_.buttonLog.BlocksInput())
        return;
    controls_.KeyReleased(vk);
}

void BjGame::SetGameCursor(gk::ModuleContext&) {
    if (m_.buttons)
        m_.buttons->UpdateCursor();
}

bool BjGame::CanLeaveNow(gk::ModuleContext&) {
    return m_.buttons != nullptr && m_.buttons->Enabled(layout::kExit);
}

void BjGame::SetQuitRequest(gk::ModuleContext&, bool on) {
    m_.client.requests.leave = on;
}

void BjGame::StartMusic(gk::ModuleContext& ctx) {
    m_.music.OpenAndPlay(ctx.mainWindow, ctx.params.musicFile);
}

void BjGame::StopMusic(gk::ModuleContext&) {
    m_.music.Close();
}

void BjGame::PauseMusic(gk::ModuleContext& ctx) {
    m_.music.FocusChange(ctx.mainWindow, true);
}

void BjGame::ResumeMusic(gk::ModuleContext& ctx) {
    m_.music.FocusChange(ctx.mainWindow, false);
}

void BjGame::RestartMusicIfEnded(gk::ModuleContext& ctx) {
    m_.music.Watchdog(ctx.mainWindow, ctx.params.musicFile);
}

void BjGame::MusicNotify(gk::ModuleContext& ctx, plat::WPARAM, plat::LPARAM lParam) {
    m_.music.Notify(ctx.mainWindow, lParam);
}

plat::LRESULT BjGame::QueryNewPalette(gk::ModuleContext& ctx) {
    return m_.graphics.QueryNewPalette(ctx.platform, ctx.mainWindow);
}

void BjGame::PaletteChanged(gk::ModuleContext& ctx, plat::HWND changedBy) {
    m_.graphics.PaletteChanged(ctx.platform, ctx.mainWindow, changedBy);
}

int RunBlackJack(plat::Platform& platform, int showCommand, std::optional<std::uint32_t> seed) {
    BjGame game(platform);
    if (seed)
        game.SetSeed(*seed);
    gk::ModuleContext ctx(platform, gk::kBlackJackParams, game);
    return gk::WinMain(ctx, showCommand);
}

}  // namespace bj
