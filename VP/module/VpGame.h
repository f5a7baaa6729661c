// The Video Poker module as the shell runs it: the table base with the machine's client
// state machine, its view and its controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VP/client/Client.h"
#include "VP/module/Controls.h"
#include "VP/module/VpContext.h"
#include "gamekit/table/NumberedTableGame.h"

namespace vp {

class VpGame final
    : public gk::NumberedTableGame<ClientState, &ClientStateName, &ClientStateFromName> {
  public:
    explicit VpGame(plat::Platform& platform);

    VpContext& context() { return m_; }
    Client& client() { return client_; }
    const ClientRecord& record() const { return m_.client; }

    // The machine's own options file holds the coin value.
    void LoadGameOptions(gk::ModuleContext& ctx) override;
    void SaveGameOptions(gk::ModuleContext& ctx) override;
    bool CreateClientState(gk::ModuleContext& ctx) override;
    void SetQuitRequest(gk::ModuleContext& ctx, bool on) override;
    // Leaving is refused only between the deals.
    bool CanLeaveNow(gk::ModuleContext& ctx) override;
    void DrawInitialScene(gk::ModuleContext& ctx) override;

  protected:
    ClientState CurrentState() const override;
    std::optional<std::string> SetUpTable(gk::ModuleContext& ctx) override;
    int TableStep(gk::ModuleContext& ctx) override;
    void StepAnimations(gk::ModuleContext& ctx) override;

  private:
    VpContext m_;
    Client client_;
    Controls controls_;
};

}  // namespace vp
