// A robot over a game's round driver: the driver opens, plays and leaves; `play` plays one
// round with the robot's strategy and settings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/module/RoundRobot.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {

// Fits a driver and a callable, both fixed at compile time, to the RoundRobot interface. The one
// driver_ member serves Open, each play_ call and Close, so state it keeps carries from one to the
// next.
template <typename Driver, typename Play>
class DriverRobot final : public RoundRobot {
  public:
    DriverRobot(GameServer& server, Endpoint& client, Endpoint& serverEndpoint, Play play)
        : driver_(server, client, serverEndpoint), play_(std::move(play)) {}

    std::optional<double> Open() override { return driver_.Open(); }
    std::optional<RoundResult> PlayRound() override {
        const auto outcome = play_(driver_);
        // A failed round carries no reason of its own: LastError reads only driver_, so play_ has
        // to leave the text there.
        if (!outcome)
            return std::nullopt;
        return RoundResult{outcome->staked, outcome->returned, outcome->balance};
    }
    bool Close() override { return driver_.Close(); }
    const std::string& LastError() const override { return driver_.lastError(); }

  private:
    Driver driver_;
    Play play_;
};

// Driver appears in no parameter, so callers name it, while Play is deduced from the callable:
// MakeDriverRobot<Driver>(server, client, serverEndpoint, play).
template <typename Driver, typename Play>
std::unique_ptr<RoundRobot> MakeDriverRobot(GameServer& server, Endpoint& client,
                                            Endpoint& serverEndpoint, Play play) {
    return std::make_unique<DriverRobot<Driver, Play>>(server, client, serverEndpoint,
                                                       std::move(play));
}

}  // namespace gk
