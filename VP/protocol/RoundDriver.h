// Plays whole Video Poker rounds against a server through real messages: composes and
// reads on the client endpoint as the machine's client does, and steps the server itself
// until each answer has arrived. Every answer is checked; anything unexpected ends the
// call with no result and lastError() saying why.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "VP/protocol/Strategy.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {
class Endpoint;
}

namespace vp {

struct RoundOutcome {
    double staked = 0;    // coins x coin value
    double returned = 0;  // MONEYWON: the stake included, 0 for a lost hand
    double balance = 0;   // MONEYLEFT
    int handCode = 0;     // the final hand's WONNR
};

class RoundDriver {
  public:
    // The two endpoints must already be joined (gk::ConnectLoopback).
    RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                int user = 1);

    // "CLIENTINIT": the balance.
    std::optional<double> Open();
    // "BEGINPLAY", "FIRSTDEAL", "FINALDEAL" with the strategy's holds, "ENDPLAY".
    std::optional<RoundOutcome> PlayRound(int coins, double coinValue, Strategy& strategy);
    // "BEGINPLAY", "ENDPLAY" and "CLIENTEXIT": the way a player leaves between rounds.
    bool Close();
    // Why the last call failed: the errormsg of the answer that was refused, else the
    // client's text for what was wrong with it, or the driver's own.
    const std::string& lastError() const { return lastError_; }

    // The hands of the last round played: as first dealt, and after the draw.
    const std::array<gk::Card, 5>& dealtHand() const { return dealt_; }
    const std::array<gk::Card, 5>& finalHand() const { return final_; }

  private:
    // Starts a request: false (and lastError) when the last one is still unsent.
    bool Begin(std::string_view command);
    // Sends the request, steps the server until the answer is in and checks its name and
    // "ok"; the read position is then the answer tag.
    bool Exchange(const gk::Expected& expected);
    bool Fail(std::string_view why);
    // lastError from the exchange's failure; false.
    bool Failed();
    // A plain request whose ok answer has no payload.
    bool Simple(std::string_view command, const gk::Expected& expected);
    // From the read position: "WONNR" as a hand code.
    bool ReadHandCode(int* code, std::string_view missing);
    bool ReadHand(std::array<gk::Card, 5>* hand);
    bool ReadAmount(std::string_view tag, double* amount, std::string_view missing,
                    std::string_view unreadable);

    gk::GameServer& server_;
    gk::Endpoint& client_;
    gk::Endpoint& serverEndpoint_;
    int user_;
    std::string lastError_;
    std::array<gk::Card, 5> dealt_{};
    std::array<gk::Card, 5> final_{};
    gk::Exchange exchange_;
};

}  // namespace vp
