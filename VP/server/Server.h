// The Video Poker game server: one hand of five-card draw per round, one to five coins of
// $0.25, $1 or $5, dealt from a fresh deck and settled against the player's balance.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "VP/server/ServerRecord.h"
#include "VP/server/StateNumbers.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {
class Endpoint;
}

namespace vp {

class Server final : public gk::GameServer {
  public:
    // A zeroed record in state 0 holding the name (left empty, after the playback error
    // box, when it does not fit).
    Server(std::string_view gameName, gk::ServerEnv& env);

    std::string_view GameId() const override;
    int ServerStep(gk::Endpoint& ep, int user) override;
    // Debits the outstanding stake (the result is ignored) and clears it. Only a positive
    // stake is debited: a loaded record's negative or not-a-number stake must not credit.
    void ForfeitStake(int user) override;
    int State() const override { return record_.state; }
    std::span<std::uint8_t> RecordImage() override;
    std::string_view DataKey() const override;
    // See RecordCheck.h; Video Poker's amounts are its own coins, not a table's limits.
    std::string_view RecordFault(std::span<const std::uint8_t> image, int user) override;

    VPServerState& record() { return record_; }
    const VPServerState& record() const { return record_; }

  private:
    void Enter(ServerStateNo next) { record_.state = static_cast<std::int32_t>(next); }
    // Each of these composes a "fail" answer and enters the failure-sending state.
    void FailWith(gk::Endpoint& ep, std::string_view reason);
    void FailWithDb(gk::Endpoint& ep, int code);
    void Reject(gk::Endpoint& ep, std::string_view expected);  // "Got %s wanted %s"
    void RejectWithReason(gk::Endpoint& ep, std::string_view reason);

    // Each handles one state; see the state numbers.
    void SendThen(gk::Endpoint& ep, ServerStateNo next);
    void WaitClientInit(gk::Endpoint& ep, int user);
    void WaitBeginPlay(gk::Endpoint& ep);
    void WaitFirstDeal(gk::Endpoint& ep);
    void HandleFirstDeal(gk::Endpoint& ep);
    void WaitFinalDeal(gk::Endpoint& ep);
    void HandleFinalDeal(gk::Endpoint& ep, int user);
    // ENDPLAY after a round, CLIENTEXIT: an ok answer and no payload.
    void WaitPlain(gk::Endpoint& ep, std::string_view request, std::string_view reply,
                   ServerStateNo next);
    void SendFail(gk::Endpoint& ep, int user);

    // A fresh round: only the name and the balance survive; a shuffled deck.
    void StartRound();
    // The money operation that books won - stake: its code; the stake is cleared on success.
    int Settle(double won, int user);
    // Rates the five slots and rebuilds the record's evaluation order.
    int EvaluateSlots();
    // "CARD1" .. "CARD5", each with its "TYPE" and "VALUE".
    void WriteHand(gk::Endpoint& ep) const;

    VPServerState record_{};
    gk::ServerEnv& env_;
};

// The server for `gameName` ("VP"); none when memory is exhausted.
std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env);

}  // namespace vp
