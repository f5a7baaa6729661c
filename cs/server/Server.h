// The Caribbean Stud game server: the record, its state machine over the server endpoint,
// and the game-server interface the module, the console and the simulator drive it through.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "cs/server/ServerRecord.h"
#include "cs/server/StateNumbers.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {
class Endpoint;
}

namespace cs {

class Server final : public gk::GameServer {
  public:
    // A zeroed record in state 0 holding the name (empty, after the playback error box,
    // when it does not fit).
    Server(std::string_view gameName, gk::ServerEnv& env);

    std::string_view GameId() const override;
    int ServerStep(gk::Endpoint& ep, int user) override;
    // Nothing is at stake between the steps: the ante was taken at the first deal and the
    // bet is only taken at the showdown.
    void ForfeitStake(int user) override;
    int State() const override { return record_.state; }
    std::span<std::uint8_t> RecordImage() override;
    std::string_view DataKey() const override;
    // Checked against the table limits of `user` (see RecordCheck.h).
    std::string_view RecordFault(std::span<const std::uint8_t> image, int user) override;

    CSServerState& record() { return record_; }
    const CSServerState& record() const { return record_; }

  private:
    void Enter(ServerStateNo next) { record_.state = static_cast<std::int32_t>(next); }

    // One function per state; each returns the step's result.
    int WaitClientInit(gk::Endpoint& ep, int user);
    int WaitBeginPlay(gk::Endpoint& ep, int user);
    int WaitFirstDeal(gk::Endpoint& ep);
    int HandleFirstDeal(gk::Endpoint& ep, int user);
    int WaitBetOrSurrender(gk::Endpoint& ep);
    int AnswerSurrender(gk::Endpoint& ep);
    int Showdown(gk::Endpoint& ep, int user);
    int WaitEndPlay(gk::Endpoint& ep, ServerStateNo next);
    int WaitClientExit(gk::Endpoint& ep);
    int SendThen(gk::Endpoint& ep, ServerStateNo next);
    int SendFail(gk::Endpoint& ep, int user);
    int UnknownState(gk::Endpoint& ep);

    // The answer has been composed: the request is done with, the next state sends.
    int Answered(gk::Endpoint& ep, ServerStateNo next);
    // A "fail" answer has been composed: the failure-sending state sends it.
    int Failed(gk::Endpoint& ep);
    int Reject(gk::Endpoint& ep, std::string_view expected);
    int FailReason(gk::Endpoint& ep, std::string_view reason);
    int FailDb(gk::Endpoint& ep, int code);

    CSServerState record_{};
    gk::ServerEnv& env_;
};

// The game server of the module: a new Server, or none when memory is exhausted.
std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env);

}  // namespace cs
