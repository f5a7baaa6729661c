// Plays whole Caribbean Stud rounds against a game server through real messages: the
// client side composes and reads on `client`, the server answers on `serverEndpoint` (the
// two joined by a link such as gk::ConnectLoopback), and the driver steps the server until
// each answer has arrived.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cs/protocol/Strategy.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/server/ServerFrame.h"

namespace gk {
class Endpoint;
}

namespace cs {

// staked: the ante, and the bet when the player raised; returned: everything paid back
// including returned stakes, so the balance moved by returned - staked; balance: as the
// server reported it after the round; result: the showdown code, -1 surrendered.
struct RoundOutcome {
    double staked = 0, returned = 0, balance = 0;
    int result = 0;
};

inline constexpr int kResultSurrendered = -1;

class RoundDriver {
  public:
    RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                int user = 1);

    // "CLIENTINIT": the balance, or none (see lastError).
    std::optional<double> Open();
    // "BEGINPLAY", "FIRSTDEAL" with the ante, "PLAYERBET" or "PLAYERSUR" as the strategy
    // decides, "ENDPLAY".
    std::optional<RoundOutcome> PlayRound(double ante, Strategy& strategy);
    // "BEGINPLAY", "ENDPLAY" and "CLIENTEXIT": a client leaves from the ante phase.
    bool Close();
    // Why the last call failed: the server's errormsg or the driver's own text.
    const std::string& lastError() const { return lastError_; }

    // The ante limits of "CLIENTINITANSWER".
    double minAnte() const { return minAnte_; }
    double maxAnte() const { return maxAnte_; }
    // The ten card numbers of the last round; the dealer's last four are -1 after a
    // surrender, since they are never shown.
    const std::array<int, 10>& lastCards() const { return cards_; }

  private:
    // Composes the request; the caller may add payload tags before Exchange.
    bool Begin(std::string_view command);
    // Sends the request and steps the server until the answer is held and is "ok" for
    // `answerCommand`; the cursor is then after the `answer` tag. On false the answer has
    // been released and lastError says why.
    bool Exchange(std::string_view answerCommand);
    // Finds `tag` forward from the cursor and reads its value as "%lf".
    bool ReadAmount(std::string_view answerCommand, std::string_view tag, double* amount);
    bool FindTag(std::string_view answerCommand, std::string_view tag);
    bool Fail(std::string_view answerCommand, std::string_view what);
    // lastError from the exchange's failure; false.
    bool Failed();
    bool Simple(std::string_view command, std::string_view answerCommand);
    bool ReadFirstCards();
    bool ReadSecondCards(int* result, double* balance);

    gk::GameServer& server_;
    gk::Endpoint& client_;
    gk::Endpoint& serverEndpoint_;
    int user_;
    double minAnte_ = 0;
    double maxAnte_ = 0;
    std::array<int, 10> cards_{};
    std::string lastError_;
    gk::Exchange exchange_;
};

}  // namespace cs
