// A game server that, after every step of the one it wraps, asks that one whether its own
// record would load from a save: every record a real round leaves behind must.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamekit/server/ServerFrame.h"

namespace testing_support {

class RecordCheckingServer final : public gk::GameServer {
  public:
    explicit RecordCheckingServer(gk::GameServer& inner) : inner_(inner) {}

    std::string_view GameId() const override { return inner_.GameId(); }
    int ServerStep(gk::Endpoint& ep, int user) override {
        const int result = inner_.ServerStep(ep, user);
        ++steps;
        const std::string_view fault = inner_.RecordFault(inner_.RecordImage(), user);
        if (!fault.empty())
            faults.push_back(std::string(fault) + " in state " + std::to_string(inner_.State()));
        return result;
    }
    void ForfeitStake(int user) override { inner_.ForfeitStake(user); }
    int State() const override { return inner_.State(); }
    std::span<std::uint8_t> RecordImage() override { return inner_.RecordImage(); }
    std::string_view DataKey() const override { return inner_.DataKey(); }
    std::string_view RecordFault(std::span<const std::uint8_t> image, int user) override {
        return inner_.RecordFault(image, user);
    }

    int steps = 0;
    std::vector<std::string> faults;  // each with the state it was found in

  private:
    gk::GameServer& inner_;
};

}  // namespace testing_support
