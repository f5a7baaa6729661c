// The Caribbean Stud module as the shell runs it: the table base with the game's client
// state machine, its table view and its controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cs/client/Client.h"
#include "cs/module/Controls.h"
#include "cs/module/CsContext.h"
#include "gamekit/table/NumberedTableGame.h"

namespace cs {

class CsGame final
    : public gk::NumberedTableGame<ClientState, &ClientStateName, &ClientStateFromName> {
  public:
    explicit CsGame(plat::Platform& platform);

    CsContext& context() { return m_; }
    Client& client() { return client_; }
    const CSClientState& record() const { return m_.client; }

    bool CreateClientState(gk::ModuleContext& ctx) override;
    void SetQuitRequest(gk::ModuleContext& ctx, bool on) override;

  protected:
    ClientState CurrentState() const override;
    std::optional<std::string> SetUpTable(gk::ModuleContext& ctx) override;
    int TableStep(gk::ModuleContext& ctx) override;
    void StepAnimations(gk::ModuleContext& ctx) override;

  private:
    CsContext m_;
    Client client_;
    Controls controls_;
};

}  // namespace cs
