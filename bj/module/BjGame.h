// The Black Jack module as the shell runs it: the table base with the seat's client state
// machine, its table view and its controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bj/client/Client.h"
#include "bj/module/BjContext.h"
#include "bj/module/Controls.h"
#include "gamekit/table/NumberedTableGame.h"

namespace bj {

class BjGame final
    : public gk::NumberedTableGame<ClientState, &ClientStateName, &ClientStateFromName> {
  public:
    explicit BjGame(plat::Platform& platform);

    BjContext& context() { return m_; }
    Client& client() { return client_; }
    const ClientRecord& record() const { return m_.client; }

    bool CreateClientState(gk::ModuleContext& ctx) override;
    void SetQuitRequest(gk::ModuleContext& ctx, bool on) override;

  protected:
    ClientState CurrentState() const override;
    std::optional<std::string> SetUpTable(gk::ModuleContext& ctx) override;
    int TableStep(gk::ModuleContext& ctx) override;
    void StepAnimations(gk::ModuleContext& ctx) override;

  private:
    BjContext m_;
    Client client_;
    Controls controls_;
};

}  // namespace bj
