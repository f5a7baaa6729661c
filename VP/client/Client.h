// The machine's client state machine: one step a frame, each state a small piece of work
// (send a command, check its answer, run an animation to its end), so nothing blocks the
// window. The buttons reach it through the money operations and the requests.
#pragma once

#include <optional>
#include <string_view>

#include "VP/client/ClientRecord.h"
#include "VP/table/CardFlip.h"
#include "gamekit/client/Exchange.h"

namespace vp {

struct VpContext;

class Client {
  public:
    explicit Client(VpContext& m);

    // 0 while running, -1 after the exit exchange, -2 after a fatal error.
    int Step();

    // --- the betting phase's money operations ---
    void Insert(int dollars);
    void Bet(int coins);
    void CashOut();
    void SetCoinValue(int index);

    // The hold buttons are enabled (between the deals): leaving is refused.
    bool HoldPhase() const;
    // One frame of an animated turn-down of the previous hand.
    void StepTurnDown();

  private:
    ClientRecord& R();
    void Go(ClientState next) { R().state = next; }
    int Run();
    void Fail(std::string_view text);
    // A failure the exchange recorded.
    void Failed();

    // SEND states: compose once the endpoint is free (true then).
    bool Begin(std::string_view command);
    // "wait until sent".
    void Sent(ClientState next);
    // WAIT states: the expected answer has arrived and says "ok".
    bool Answer(const gk::Expected& expected);
    bool ReadLong(std::string_view tag, long* n, std::string_view noTag);
    bool ReadCards();
    void Done(ClientState next);

    void BetSetup();
    void Betting();
    void DealFlipSetup();
    void Animate(ClientState next);
    void HoldSetup();
    void Holding();
    void HoldsDone();
    void DrawFlipSetup();
    void FinishDraw();
    void WaitFirstDeal();
    void WaitFinalDeal();
    void ApplyRestoreValues();

    // Buttons and windows.
    void DisableGameButtons();
    void RefreshBetting(bool showLastBet);
    void ShowMoney(bool showLastBet);
    void TurnDown(bool animate, bool allPlaces);
    void StaggerFlip(FlipKind kind, bool notHeldOnly);

    VpContext& m_;
    // Made at the first step: the endpoint belongs to the shell, known from then on.
    std::optional<gk::Exchange> exchange_;
    gk::Exchange& Ex() { return *exchange_; }
    bool turningDown_ = false;
    bool enteredBetting_ = false;
};

}  // namespace vp
