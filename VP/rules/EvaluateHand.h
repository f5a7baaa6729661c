// Rating of a five-card hand (jacks or better). Pure arithmetic on the cards' values and
// suits, so any five cards, valid or not, get a code 0..9.
#pragma once

#include <array>

#include "VP/rules/HandCodes.h"
#include "gamekit/server/Cards.h"

namespace vp {

inline constexpr int kHandSize = 5;
using Hand = std::array<gk::Card, kHandSize>;

// Positions 0..4 of the hand in ascending value order, the ace counting 1; equal values
// keep their positions' order.
std::array<int, kHandSize> AscendingOrder(const Hand& hand);

// The hand's code; overlapping readings go to the first test passed: four of a kind,
// the flushes (royal, straight, plain), straight, full house or three of a kind, two pair,
// jacks or better.
int EvaluateHand(const Hand& hand);
// The same with the hand's AscendingOrder already known.
int EvaluateHand(const Hand& hand, const std::array<int, kHandSize>& order);

}  // namespace vp
