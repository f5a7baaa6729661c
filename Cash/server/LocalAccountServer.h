// The play-for-fun account server: answers the cashier's requests that reach the module
// while the player is offline, on the balance of the module's account record, which the
// main client reads back when it asks for the balance. No order log, card or limits.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamekit/messaging/AccountRecord.h"

namespace gk {
class Endpoint;
}  // namespace gk

namespace cash {

// Fixed values.
enum class LocalServerState : std::int32_t {
    kWaiting = 0,         // for a command
    kAnswerComposed = 1,  // sent as soon as the endpoint takes it
    kClosing = 2,         // ENDMODULE answered; only another ENDMODULE is
    kFinished = 3,
    kFailed = 4,
};

// What a step reports (the shell's server results).
inline constexpr int kServerRunning = 0;
inline constexpr int kServerFinished = -1;
inline constexpr int kServerFailed = -2;

class LocalAccountServer {
  public:
    explicit LocalAccountServer(gk::AccountRecord& account) : account_(account) {}

    // One step on the server-side endpoint: kServerRunning, kServerFinished or kServerFailed.
    int Step(gk::Endpoint& ep);

    LocalServerState state() const { return state_; }

  private:
    // Composes the answer to the held request; the state the server goes to once it is sent.
    LocalServerState Answer(gk::Endpoint& ep);
    LocalServerState AnswerInClosing(gk::Endpoint& ep);
    void AnswerAccountInfo(gk::Endpoint& ep);
    void AnswerCardInfo(gk::Endpoint& ep);
    // DEPOSIT and WITHDRAW: false when the request was refused.
    bool AnswerDeposit(gk::Endpoint& ep);
    bool AnswerWithdraw(gk::Endpoint& ep);
    // The AMOUNT after the command tag; false (the refusal composed) when there is none.
    bool ReadAmount(gk::Endpoint& ep, std::string_view command, double* amount);
    int Report() const;

    gk::AccountRecord& account_;
    LocalServerState state_ = LocalServerState::kWaiting;
    LocalServerState afterSend_ = LocalServerState::kWaiting;
};

}  // namespace cash
