// A stand-in game server for a module's scenario tests: answers each request with the next
// scripted text, whatever it asked, and answers no more once the script is used up.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/ServerFrame.h"

namespace test_support {

class ScriptedServer final : public gk::GameServer {
  public:
    ScriptedServer(std::string_view gameId, std::string_view dataKey,
                   std::deque<std::string> answers)
        : gameId_(gameId), dataKey_(dataKey), answers_(std::move(answers)) {}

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
    std::string dataKey_;
    std::deque<std::string> answers_;
    bool sending_ = false;
};

}  // namespace test_support
