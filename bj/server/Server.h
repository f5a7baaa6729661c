// The Black Jack game server: one seat against the dealer, a fresh 52-card deck per round,
// stakes reserved against the balance until the dealer has played.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "bj/server/ServerRecord.h"
#include "bj/server/StateNumbers.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {
class Endpoint;
}

namespace bj {

class Server final : public gk::GameServer {
  public:
    // A zeroed record in state 0 holding the name; `env` must outlive the server.
    Server(std::string_view gameName, gk::ServerEnv& env);

    std::string_view GameId() const override;
    // 0 while serving, -1 once the client has left, -2 once a "fail" has been answered. One
    // step runs on through handling and sending states until it has to wait.
    int ServerStep(gk::Endpoint& ep, int user) override;
    // Subtracts stake 1, stake 2, insurance 1 and insurance 2 (in that order, results
    // ignored) and clears each.
    void ForfeitStake(int user) override;
    int State() const override { return record_.state; }
    std::span<std::uint8_t> RecordImage() override;
    std::string_view DataKey() const override;
    // Checked against the table limits of `user` (see RecordCheck.h).
    std::string_view RecordFault(std::span<const std::uint8_t> image, int user) override;

    BJServerState& record() { return record_; }
    const BJServerState& record() const { return record_; }

  private:
    // One state's work; the step result.
    int RunState(gk::Endpoint& ep, int user);
    void SetState(ServerStateNo state) { record_.state = static_cast<std::int32_t>(state); }
    // A sending state: on to `next` once the answer has gone.
    void SendThen(gk::Endpoint& ep, ServerStateNo next);
    void SendFail(gk::Endpoint& ep, int user);
    // Answers fail with `reason` (or the account error `code`) and enters the fail state.
    void Fail(gk::Endpoint& ep, std::string_view reason);
    void FailDb(gk::Endpoint& ep, int code);
    // A request that is not the one expected: "Got %s wanted %s".
    void Reject(gk::Endpoint& ep, std::string_view expected);

    enum class AnswerName { kOnMatch, kFirst };
    // A waiting state's opening: true when `request` is there and the answer has been begun
    // with its name (written first, or only on a match); any other request is refused.
    bool Accept(gk::Endpoint& ep, std::string_view request, std::string_view answer,
                AnswerName name = AnswerName::kOnMatch);
    // "ok" and nothing else.
    void AnswerOk(gk::Endpoint& ep, ServerStateNo next);

    // The waits that recognise one of several requests.
    void WaitFirstDeal(gk::Endpoint& ep);
    void WaitPlayerAction(gk::Endpoint& ep);
    void WaitUnknown(gk::Endpoint& ep);

    void HandleClientInit(gk::Endpoint& ep, int user);
    void HandleBeginPlay(gk::Endpoint& ep, int user);
    void HandleFirstDeal(gk::Endpoint& ep, int user);
    void HandleHit(gk::Endpoint& ep);
    void HandleStand(gk::Endpoint& ep);
    void HandleSplit(gk::Endpoint& ep, int user);
    void HandleDouble(gk::Endpoint& ep, int user);
    void HandleInsurance(gk::Endpoint& ep, int user);
    void HandleDealerCards(gk::Endpoint& ep, int user);
    // After a stand or a bust: on to hand 2 of a split, or to the insurance question.
    void FinishHand();

    // Reserves `amount` in `slot` when the money left (the slot counted as zero) covers it;
    // 0, or the account error and the slot unchanged.
    int Reserve(int user, double* slot, double amount);
    // The balance less the reserved stakes; 0 or the account error.
    int GetMoneyLeft(int user, double* left);
    void AddMoneyLeft(gk::Endpoint& ep, double left);

    BJServerState record_{};
    gk::ServerEnv& env_;
};

// The server as its hosts create it: the module (with "BJ"), the console and the simulator.
// None only when memory is exhausted.
std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env);

}  // namespace bj
