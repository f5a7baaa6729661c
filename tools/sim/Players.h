// The robot players of the simulator, one per game, over the round drivers' strategy
// interfaces.
#pragma once

#include <array>

#include "VP/protocol/Strategy.h"
#include "bj/protocol/Strategy.h"
#include "cs/protocol/Strategy.h"
#include "tools/sim/VpHoldTable.h"

namespace sim {

// Black Jack: the basic strategy table (BjStrategyTable.h); never insures.
class BjBasicPlayer final : public bj::Strategy {
  public:
    bj::Action Decide(const bj::HandView& hand, const gk::Card& dealerUp) override;
};

// Video Poker: the hold of highest expectation for the pay table it was built for.
class VpBestHoldPlayer final : public vp::Strategy {
  public:
    explicit VpBestHoldPlayer(const VpHoldTable& table) : table_(table) {}
    unsigned Hold(const std::array<gk::Card, 5>& hand) override { return table_.BestHold(hand); }

  private:
    const VpHoldTable& table_;
};

// Caribbean Stud: raise with a pair or better, else surrender.
class CsPairPlayer final : public cs::Strategy {
  public:
    bool Raise(const std::array<int, 5>& player, int dealerOpen) override;
};

// The pays of the Video Poker table for the coins bet, in coins by hand code.
std::array<int, kVpHandCodes> VpPaysFor(int coins);

// The hold table for the coins bet (1..5), built on first use and kept for the process.
const VpHoldTable& VpHoldTableFor(int coins);

}  // namespace sim
