// The exact expectation of one Black Jack round, played by a strategy the way the round
// driver plays it (it stands on 21 and on split aces, takes the one card of a double, and
// plays a double or split the server would refuse as a hit), by following every way the
// cards can fall from the deck. Insurance is never bought: the simulator's players don't.
#pragma once

#include "bj/protocol/Strategy.h"
#include "tools/sim/BjDealerOdds.h"

namespace sim {

// Per unit of the first bet.
struct BjRoundExpectation {
    double staked = 0;    // the bet, a double's second stake and the split hand's stake
    double returned = 0;  // what the hands' result factors return
    double ReturnToPlayer() const { return staked > 0 ? returned / staked : 0; }
};

// The round dealt from `deck` (player, player, dealer's up card, then as drawn). The money
// is never short and the limits never bind, as with the simulator's balance. Throws
// std::invalid_argument when some way of playing would run out of cards.
BjRoundExpectation BjExactRound(bj::Strategy& strategy, const BjDeck& deck = kBjFullDeck);

}  // namespace sim
