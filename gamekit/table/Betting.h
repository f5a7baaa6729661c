// The betting rules of a table's chips and its bet-again control: chips are whole dollars, the
// bet never passes the table maximum nor what the player has left.
#pragma once

namespace gk {

struct BetLimits {
    double moneyLeft = 0;  // before the bet is taken off
    double minBet = 0;
    double maxBet = 0;
};

// What a chip of value d adds to the bet now: d, the whole dollars up to the maximum, or 0
// when the player cannot cover it.
double ChipAddition(double bet, double chip, const BetLimits& limits);
// The bet after taking away a chip of value d: d, or the whole-dollar part of a bet of d or
// less.
double BetWithoutChip(double bet, double chip);
// The smallest chip of the bet's breakdown into 1, 5, 25, 100 and 500.
int TopChip(double bet);

// "Bet old sum again": whether it does anything now, and the bet it places.
bool BetAgainAvailable(double bet, double remembered, const BetLimits& limits);
double BetAgainAmount(double remembered, const BetLimits& limits);

}  // namespace gk
