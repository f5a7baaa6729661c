// A game server that answers each request with the next scripted text, whatever it asked:
// the client tests' way to hand a module exact cards, results and malformed answers.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/ServerFrame.h"

namespace testsupport {

class ScriptedServer final : public gk::GameServer {
  public:
    ScriptedServer(std::string gameId, std::deque<std::string> answers)
        : gameId_(std::move(gameId)), answers_(std::move(answers)) {}

    std::string_view GameId() const override { return gameId_; }
    int ServerStep(gk::Endpoint& ep, int) override {
        ep.RetryWake();
        if (sending_) {
            sending_ = ep.Send() != 1;
            return gk::kStepServing;
        }
        if (answers_.empty() || ep.CanSend() == 0 || ep.HasMessage() == 0)
            return gk::kStepServing;
        ep.ReleaseMessage();
        ep.BeginMessage();
        ep.ReplaceSendList(answers_.front());
        answers_.pop_front();
        sending_ = ep.Send() != 1;
        return gk::kStepServing;
    }
    void ForfeitStake(int) override {}
    int State() const override { return 0; }
    std::span<std::uint8_t> RecordImage() override { return {}; }
    std::string_view DataKey() const override { return dataKey_; }

  private:
    std::string gameId_;
    std::string dataKey_ = gameId_ + "DATA";
    std::deque<std::string> answers_;
    bool sending_ = false;
};

}  // namespace testsupport
