// How a robot player decides, for the round driver.
#pragma once

#include <vector>

#include "gamekit/server/Cards.h"

namespace bj {

enum class Action { kHit, kStand, kDouble, kSplit };

struct HandView {
    std::vector<gk::Card> cards;  // the hand being played
    int total = 0;                // best total: an ace counts 11 when that does not bust
    bool soft = false;            // an ace counted as 11
    bool canDouble = false;       // what the server would accept now
    bool canSplit = false;
    bool splitHand = false;  // one of the two hands of a split
};

class Strategy {
  public:
    virtual ~Strategy() = default;
    // Asked only for a real choice: the driver itself stands on 21 and on split aces, and
    // takes the one card of a double. A kDouble or kSplit the hand does not allow is played
    // as kHit.
    virtual Action Decide(const HandView& hand, const gk::Card& dealerUp) = 0;
    // Asked for each hand when insurance can be bought (dealer shows an ace).
    virtual bool WantInsurance(const HandView&, const gk::Card&) { return false; }
};

struct RoundOutcome {
    double staked = 0, returned = 0, balance = 0;
};

}  // namespace bj
