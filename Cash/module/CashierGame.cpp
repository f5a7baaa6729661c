/*
 * Connects the shell's hooks to the cashier's parts, which all live in one context shared with the
 * controls and the dialogs. SetupGraphics prepares the pictures and the screen. CreateClientState
 * then builds the dialogs and the session that ClientStep drives, while ServerInit builds the
 * account server that ServerStep drives. Each step hook uses its object without a null check, so
 * it may run only between the matching create and free hooks. Input and painting go straight to
 * the screen's buttons and the graphics.
 */
#include "Cash/module/CashierGame.h"

#include "Cash/module/ModuleTexts.h"
#include "Cash/screen/ScreenLayout.h"

namespace cash {

// The controls keep a reference to the context, so m_ must stay declared before controls_ in the
// class.
CashierGame::CashierGame(plat::Platform& platform, DialogsMaker makeDialogs,
                         const EnvironmentLookup& environment)
    : m_(platform, environment), controls_(m_), makeDialogs_(std::move(makeDialogs)) {}

std::optional<std::string> CashierGame::SetupGraphics(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    gk::ModuleGraphics::Setup setup;
    setup.screenWidth = layout::kScreen.width;
    setup.screenHeight = layout::kScreen.height;
    setup.hitMapPath = nullptr;
    setup.createImages = [this]() -> std::optional<std::string> {
        if (!m_.dialogBackground.Load(m_.platform.files(), txt::kBGroundBmpPath))
            return std::string(txt::kLoadBGroundBmpFailed);
        return std::nullopt;
    };
    setup.remapAlso = {&m_.dialogBackground};
    // A returned text is the failure to report; an empty optional means success. The screen is set
    // up only once the graphics have succeeded.
    if (auto failure = m_.graphics.SetUp(ctx.platform, ctx.mainWindow, setup))
        return failure;
    m_.screen.SetUp(controls_, &ctx.platform, kButtonCursor);
    return std::nullopt;
}

void CashierGame::FreeResources(gk::ModuleContext&) {
    m_.waves.cache().Clear();
}

bool CashierGame::CreateClientState(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    // The dialogs come first because the session is built on a reference to them. An empty maker,
    // or one that returns null, makes the hook fail before a session exists.
    m_.dialogs = makeDialogs_ ? makeDialogs_(m_) : nullptr;
    if (m_.dialogs == nullptr)
        return false;
    m_.session = std::make_unique<CashierSession>(ctx, m_.screen, *m_.dialogs);
    return true;
}

void CashierGame::FreeClientState(gk::ModuleContext&) {
    // Reverse order of creation: the session refers to the dialogs and must go before them.
    m_.session.reset();
    m_.dialogs.reset();
}

int CashierGame::ClientStep(gk::ModuleContext&) {
    return m_.session->Step();
}

bool CashierGame::ServerInit(gk::ModuleContext& ctx) {
    m_.server = std::make_unique<LocalAccountServer>(ctx.account);
    return true;
}

int CashierGame::ServerStep(gk::ModuleContext& ctx, int) {
    return m_.server->Step(ctx.serverEndpoint);
}

void CashierGame::FreeServerState(gk::ModuleContext&) {
    m_.server.reset();
}

void CashierGame::AnimateAndPresent(gk::ModuleContext& ctx) {
    m_.screen.Tick();
    m_.graphics.Present(ctx.platform, ctx.mainWindow, ctx.pictureOrigin);
}

void CashierGame::Paint(gk::ModuleContext& ctx) {
    m_.graphics.Paint(ctx.platform, ctx.mainWindow, ctx.pictureOrigin);
}

void CashierGame::MouseInput(gk::ModuleContext& ctx, plat::UINT msg, int x, int y,
                             plat::WPARAM keys) {
    // The buttons work in picture coordinates, so the picture's place in the window is taken off:
    // with the origin at (100, 40), a click at (150, 90) becomes (50, 50).
    m_.screen.Buttons().MouseInput(msg, x - ctx.pictureOrigin.x, y - ctx.pictureOrigin.y, keys);
}

int CashierGame::ButtonForChar(gk::ModuleContext&, char c) {
    return controls_.ButtonForChar(c);
}

void CashierGame::PressButton(gk::ModuleContext&, int button) {
    m_.screen.Buttons().PressKey(button);
}

void CashierGame::SetGameCursor(gk::ModuleContext&) {
    m_.screen.Buttons().UpdateCursor();
}

void CashierGame::AccountRecordArrived(gk::ModuleContext&) {
    if (m_.session != nullptr)
        m_.session->AccountRecordArrived();
}

void CashierGame::SetQuitRequest(gk::ModuleContext&, bool on) {
    // Switching the request off does nothing here; a request already passed to the session is not
    // withdrawn.
    if (on && m_.session != nullptr)
        m_.session->RequestEnd();
}

plat::LRESULT CashierGame::QueryNewPalette(gk::ModuleContext& ctx) {
    return m_.graphics.QueryNewPalette(ctx.platform, ctx.mainWindow);
}

void CashierGame::PaletteChanged(gk::ModuleContext& ctx, plat::HWND changedBy) {
    m_.graphics.PaletteChanged(ctx.platform, ctx.mainWindow, changedBy);
}

}  // namespace cash
