// The client state machine of the seat: one step a frame, each state a small piece of work
// (send a command, check its answer, start a movement and wait for it) so that nothing
// blocks the window. The buttons and keys reach it through the betting operations and the
// pending requests.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "bj/client/ClientRecord.h"
#include "bj/table/TableView.h"
#include "gamekit/server/Cards.h"

namespace gk {
class Endpoint;
class Exchange;
}  // namespace gk

namespace bj {

struct BjContext;

class Client {
  public:
    explicit Client(BjContext& m) : m_(m) {}

    // 0 while running, -1 after the exit exchange, -2 after a fatal error.
    int Step();

    // --- what the buttons do while betting is open ---
    void AddChip(int dollars);
    void RemoveChip(int dollars);
    void BetAgain();
    void TakeTopChip();
    bool CanAddChip(int dollars) const;
    bool CanRemoveChip() const;
    bool BetAgainAvailable() const;
    void Deal();

    // The money field; the chip buttons follow it while betting is open.
    void ShowMoney(double amount);

  private:
    ClientRecord& R();
    const ClientRecord& R() const;
    gk::Endpoint& Ep();
    int Run();
    void Go(ClientState next);
    // True the first time it is asked in a state.
    bool Enter();
    void Fail(std::string_view text);
    // Fail with the exchange's failure; false.
    bool Failed(const gk::Exchange& exchange);

    // SEND states: true once the command has gone; compose is called once.
    bool Send(const std::function<void(gk::Endpoint&)>& compose);
    bool SendCommand(std::string_view command);
    // WAIT states: true when the expected answer is there and says "ok"; false while
    // waiting or after a failure (then the state is FATAL).
    bool Answer(std::string_view name, std::string_view invalid, std::string_view notOk);
    bool ReadMoney(std::string_view tag, std::string_view noTag, std::string_view noData,
                   double* amount);
    bool ReadCard(std::string_view tag, std::string_view noTag, std::string_view noData,
                  gk::CardPile* into);
    // Releases the answer and goes on.
    void Done(ClientState next);
    // The movements in progress have all ended.
    bool Idle() const;

    void SendClientInit();
    void WaitClientInit();
    void SendBeginPlay();
    void WaitBeginPlay();
    void BetSetup();
    void Betting();
    void WaitFirstDeal();
    void Dealing();
    void TurnSetup();
    void PlayerTurn();
    void WaitStand();
    void WaitHit();
    void WaitDouble();
    void SplitMove();
    void SendSplit();
    void WaitSplit();
    void SplitDeal();
    void NextHand();
    void LastCard();
    void BustCard();
    void SendInsurance();
    void WaitInsurance();
    void WaitDealerCards();
    void DealerPlay();
    void Settle();
    // A lost stack slides to the dealer; a won one gets its winnings below it.
    void LoseStack(int spot);
    void PayWinnings(int result, int stake, int doubled);
    void ResultPrompt();
    void WaitContinue();
    void Payout();
    void Collect();
    void SendEndPlay();
    int Leaving();

    void FinishHand(bool bust);
    HandPlace CurrentPlace() const;
    // Deals the cards of the pile the table does not show yet.
    void QueueMissingCards(HandPlace place, const gk::CardPile& pile);
    void CloseBetting();
    void AfterBetChange();
    void ShowChips();
    double StakeOfCurrent() const;
    int DoubleSpotOfCurrent() const;
    // Speaking totals; false while the second total of a soft hand is still to come.
    bool SpeakPlayerTotal(const gk::CardPile& hand, bool splitHand);
    void SpeakDealerTotal();
    void SpeakTotal(int total, int synchronous);
    bool DealerShowsAce() const;
    // Insurance offers: true when hand 1 was offered (its sound played).
    bool OfferInsurance1(double* left);
    void OfferInsurance2(double left, bool soundPlayed);
    bool AskInsurance(int key, const char* question);
    void Voice(const char* file, int synchronous);

    BjContext& m_;
    bool entered_ = false;
    bool sending_ = false;
    bool endingBegun_ = false;
    int phase_ = 0;
    std::uint32_t dueAt_ = 0;
    int secondTotal_ = 0;
    bool insurance1Yes_ = false;
    bool insurance2Yes_ = false;
};

}  // namespace bj
