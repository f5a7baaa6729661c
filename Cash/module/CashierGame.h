// The cashier as the shell runs it: its pictures and main screen, its client and its own
// play-for-fun account server, mouse and keys through the screen's buttons. No options
// file of its own, no music, no restore.
#pragma once

#include <optional>
#include <string>

#include "Cash/module/CashierContext.h"
#include "Cash/module/Controls.h"
#include "gamekit/shell/Game.h"

namespace cash {

class CashierGame : public gk::Game {
  public:
    static constexpr int kButtonCursor = 131;

    CashierGame(plat::Platform& platform, DialogsMaker makeDialogs,
                const EnvironmentLookup& environment = ProcessEnvironment);

    CashierContext& context() { return m_; }
    CashierSession& session() { return *m_.session; }
    MainScreen& screen() { return m_.screen; }

    std::optional<std::string> SetupGraphics(gk::ModuleContext& ctx) override;
    void FreeResources(gk::ModuleContext& ctx) override;

    bool CreateClientState(gk::ModuleContext& ctx) override;
    void FreeClientState(gk::ModuleContext& ctx) override;
    int ClientStep(gk::ModuleContext& ctx) override;
    bool ServerInit(gk::ModuleContext& ctx) override;
    int ServerStep(gk::ModuleContext& ctx, int user) override;
    void FreeServerState(gk::ModuleContext& ctx) override;

    void AnimateAndPresent(gk::ModuleContext& ctx) override;
    void Paint(gk::ModuleContext& ctx) override;
    void MouseInput(gk::ModuleContext& ctx, plat::UINT msg, int x, int y,
                    plat::WPARAM keys) override;
    int ButtonForChar(gk::ModuleContext& ctx, char c) override;
    void PressButton(gk::ModuleContext& ctx, int button) override;
    void SetGameCursor(gk::ModuleContext& ctx) override;
    void AccountRecordArrived(gk::ModuleContext& ctx) override;
    void SetQuitRequest(gk::ModuleContext& ctx, bool on) override;
    plat::LRESULT QueryNewPalette(gk::ModuleContext& ctx) override;
    void PaletteChanged(gk::ModuleContext& ctx, plat::HWND changedBy) override;

  private:
    CashierContext m_;
    Controls controls_;
    DialogsMaker makeDialogs_;
};

}  // namespace cash
