// Plays complete Black Jack rounds against a game server through real messages: the
// client side composes and reads on its endpoint, the server answers on its own, the two
// joined by a loopback link. The driver steps the server itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bj/protocol/Strategy.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/ServerFrame.h"

namespace bj {

class RoundDriver {
  public:
    RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                int user = 1);

    // "CLIENTINIT": the balance, or none (see lastError).
    std::optional<double> Open();
    // One round from "BEGINPLAY" to "ENDPLAY". A bet outside the table limits is refused
    // before anything is sent; one above the balance is the server's to refuse.
    std::optional<RoundOutcome> PlayRound(double bet, Strategy& strategy);
    // "BEGINPLAY", "ENDPLAY", "CLIENTEXIT": the way a player leaves the table.
    bool Close();
    // Why the last call failed: the server's errormsg or the driver's own text.
    const std::string& lastError() const { return lastError_; }

    double minBet() const { return minBet_; }
    double maxBet() const { return maxBet_; }

  private:
    enum class Phase { kNew, kOpen, kClosed, kBroken };

    // Starts a request; false when the client endpoint is busy.
    bool Begin(std::string_view command);
    void AddMoney(std::string_view name, double amount);
    // Sends the request, steps the server until the answer is there and checks its name
    // and "ok". On false the reason is in lastError and the session is broken.
    bool Exchange(std::string_view answer, std::string_view invalidText,
                  std::string_view notOkText);
    // Readers from the read position onwards; each sets the error text on failure.
    bool ReadMoney(std::string_view tag, std::string_view noTagText, std::string_view noDataText,
                   double* amount);
    bool ReadCard(std::string_view tag, std::string_view noTagText, std::string_view noDataText,
                  gk::CardPile* into);
    bool ReadFactor(std::string_view tag, std::string_view noTagText, double* factor);
    // Fails with `text`, or with the exchange's failure; the session is broken.
    bool Failed(std::string_view text);
    bool Broken();
    bool Done();  // releases the answer; true

    bool Deal(double bet);
    bool PlayHands(Strategy& strategy);
    bool Stand();
    bool Hit(bool* bust);
    bool DoubleDown();
    bool Split();
    // After a stand or a bust: true while a split hand is still to be played.
    bool NextHand();
    bool Insure(Strategy& strategy);
    bool DealerPlays(RoundOutcome* outcome);
    bool EndPlay(std::string_view invalidText, std::string_view notOkText);
    void View(const gk::CardPile& hand, bool decision);
    double& CurrentStake() { return splitState_ == 2 ? stake2_ : stake1_; }

    gk::GameServer& server_;
    gk::Endpoint& client_;
    gk::Endpoint& serverEndpoint_;
    int user_;
    Phase phase_ = Phase::kNew;
    std::string lastError_;
    double minBet_ = 0, maxBet_ = 0;
    double balance_ = 0;    // the last plain balance the server reported
    double moneyLeft_ = 0;  // the last money left the server reported

    // The round as the client mirrors it.
    gk::CardPile current_{}, waiting_{}, finished1_{}, finished2_{}, dealer_{};
    double stake1_ = 0, stake2_ = 0, insurance1_ = 0, insurance2_ = 0;
    int splitState_ = 0, doubleState_ = 0;
    bool acesLock_ = false;
    gk::Exchange exchange_;
    HandView view_;  // reused, so deciding allocates nothing once it has grown
};

}  // namespace bj
