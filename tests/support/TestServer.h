// The test game's server: answers every command with its name and "ANSWER", "ok" and the
// balance; "WIN" adds 10 first, "FAILME" fails with "Invalid bet amount", and after
// "CLIENTEXIT" the client has left.
#pragma once

#include <span>
#include <string_view>

#include "gamekit/server/ServerFrame.h"

namespace testing_support {

class TestServer final : public gk::GameServer {
  public:
    explicit TestServer(gk::ServerEnv& env) : env_(env) {}

    std::string_view GameId() const override { return "TM"; }
    int ServerStep(gk::Endpoint& ep, int user) override;
    void ForfeitStake(int) override {}
    int State() const override { return ended_ ? 1 : 0; }
    std::span<std::uint8_t> RecordImage() override { return {}; }
    std::string_view DataKey() const override { return "TMDATA"; }

  private:
    gk::ServerEnv& env_;
    bool sending_ = false;
    bool ended_ = false;
    double reserved_ = 0;  // STAKE reserves, as Black Jack's server does; LOSE forfeits
};

}  // namespace testing_support
