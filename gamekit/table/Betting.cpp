/*
 * Plain arithmetic on a bet; nothing is stored, so the caller applies each result itself.
 */
#include "gamekit/table/Betting.h"

#include <algorithm>
#include <cmath>

namespace gk {

double ChipAddition(double bet, double chip, const BetLimits& limits) {
    if (limits.moneyLeft - bet < chip)
        return 0;
    // With a bet of 90, a chip of 25 and a maximum of 100, the chip adds 10.
    if (bet + chip > limits.maxBet)
        return std::max(0.0, std::floor(limits.maxBet - bet));
    return chip;
}

double BetWithoutChip(double bet, double chip) {
    return bet > chip ? bet - chip : bet - std::floor(bet);
}

int TopChip(double bet) {
    const long whole = static_cast<long>(std::floor(bet));
    if (whole % 5 != 0)
        return 1;
    if (whole % 25 != 0)
        return 5;
    if (whole % 100 != 0)
        return 25;
    if (whole % 500 != 0)
        return 100;
    return 500;
}

bool BetAgainAvailable(double bet, double remembered, const BetLimits& limits) {
    if (remembered == 0 || bet == remembered)
        return false;
    // When money is short the bet placed is moneyLeft, so a bet already equal to it leaves nothing
    // to do.
    return limits.moneyLeft >= remembered || bet != limits.moneyLeft;
}

double BetAgainAmount(double remembered, const BetLimits& limits) {
    return limits.moneyLeft >= remembered ? remembered : limits.moneyLeft;
}

}  // namespace gk
