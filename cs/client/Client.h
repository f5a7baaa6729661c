// The client state machine: one step a frame, each state a small piece of work (send a
// request, read its answer, start a movement and wait for it) so that nothing blocks the
// window. The buttons and keys reach it through the ante operations and the requests.
#pragma once

#include <string_view>

#include "cs/client/ClientRecord.h"

namespace gk {
class Endpoint;
class Exchange;
}  // namespace gk

namespace cs {

struct CsContext;

class Client {
  public:
    explicit Client(CsContext& m) : m_(m) {}

    // 0 while running, -1 after the exit exchange, -2 after a fatal error.
    int Step();

    // --- the ante entry, while the betting flag is set ---
    // The dollars a chip of N would add now (cut to the largest ante), 0 if none.
    double ChipAddition(double chip) const;
    bool CanAddChip(double chip) const;
    void AddChip(double chip);
    bool CanRemoveChip() const;
    void RemoveChip(double chip);
    // Right click on the ante spot: the smallest chip of the ante.
    void RemoveTopChip();
    // Left click on the ante spot or the space bar: the last ante again.
    bool RepeatWouldChange() const;
    void RepeatLastAnte();
    void Deal();

  private:
    CSClientState& R();
    gk::Endpoint& Ep();
    void Go(ClientState next);
    bool Enter();
    void Fail(std::string_view text);

    // The request composed when the endpoint is free; true once composed.
    bool Compose(std::string_view command, double ante = -1);
    // True once the composed request has gone.
    bool Sent();
    // True when the expected answer is held and says "ok"; on a wrong one the state is FATAL.
    bool Answer(std::string_view name, std::string_view invalid, std::string_view notOk);
    bool ReadAmount(std::string_view tag, std::string_view noTag, std::string_view noData,
                    double* amount);
    bool FindTag(std::string_view tag, std::string_view noTag);
    // Ends in the fatal state with the exchange's failure; false.
    bool Failed(const gk::Exchange& exchange);
    void Done(ClientState next);

    void WaitClientInit();
    void BeginRound();
    void WaitBeginPlay();
    void AnteSetup();
    void AntePhase();
    void WaitFirstDeal();
    void WaitBet();
    void ShowResult();
    void RoundEndSetup();

    // The money window: money less the ante while it is placed; the chips follow it.
    void MoneyWindow();
    void AnteChanged();
    void LeaveBetting();
    void DisableAll();

    CsContext& m_;
    bool entered_ = false;
    bool endingBegun_ = false;
};

}  // namespace cs
