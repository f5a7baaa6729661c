// Derives the Black Jack basic strategy from exact expected values: every decision of the
// table compares the expectations of its plays, computed by recursion over the composition
// of the one deck (the player's cards and the up card removed) for the rules the server
// plays.
#pragma once

#include "bj/protocol/BasicStrategy.h"

namespace sim {

// Expected results per unit of the first stake, for one two-card hand against one up card.
struct BjPlayValues {
    double stand = 0;
    double hit = 0;  // hit, then hit or stand at best
    double dbl = 0;
    double split = 0;  // pairs only: both hands, each played at best (approximated as
                       // independent: each hand sees the deck less its own cards)
};

// Exact values for the two-card hand (first, second) (counts 1..10) against upCount.
BjPlayValues BjTwoCardValues(int first, int second, int upCount);

// The table that maximises the expectation of each decision:
// - pairs, and the soft two-card hands, compare the plays of that one composition;
// - hard two-card totals average each play over the compositions of that total, weighted by
//   how likely each is to be dealt against the up card;
// - hands that can no longer double do the same over the hands of three and four cards.
bj::BjStrategyTable DeriveBjStrategy();

}  // namespace sim
