// The exact expectation of one Caribbean Stud round for a player who raises or surrenders on
// his five cards alone, over every deal of the player's and the dealer's hands. The hands
// are compared with the showdown's own rules: the dealer's 1,533,939 hands against each
// player hand are counted by their 7,462 kinds (values, and whether a flush), and player
// hands that differ only in the names of their suits are worked out once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace sim {

// Per ante.
struct CsRoundExpectation {
    double staked = 0;    // the ante, and the bet of twice the ante when raising
    double returned = 0;  // what comes back at the showdown
    double ReturnToPlayer() const { return staked > 0 ? returned / staked : 0; }
};

// The player's five card numbers (0..51): raise or surrender. Asked once for each hand up to
// the names of its suits, so the choice must not change when the suits are renamed.
using CsRaiseRule = std::function<bool(const std::array<int, 5>&)>;

CsRoundExpectation CsExactRound(const CsRaiseRule& raises, int threads = 1);

// What a raise with these five cards returns on average over the dealer's hands from the
// other 47 cards, in antes (the ante, the bet and the winnings).
double CsExactRaiseReturn(const std::array<int, 5>& player);

}  // namespace sim
