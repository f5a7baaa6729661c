// How the player's money moves between the pots: inserting dollars, betting coins, cashing
// out, changing the coin value and booking a finished hand; and which betting buttons that
// leaves usable.
#pragma once

#include "VP/client/ClientRecord.h"

namespace vp {

inline constexpr int kMaxBetCoins = 5;

// Dollars from outside into the machine; false (nothing moves) when they are not there.
bool InsertDollars(Pots& pots, double dollars);
// Up to `coins` coins, as many as the credits cover and the bet still takes; the coins bet.
int BetCoins(Pots& pots, int coins, double coinValue);
// All credits out of the machine; the amount.
double CashOut(Pots& pots);
// The bet is given back at the old value.
void ChangeCoinValue(Pots& pots, double oldCoinValue);
// The server's answer to the draw: the winnings into the credits, the rest of its balance
// outside the machine.
void BookHand(Pots& pots, double won, double moneyLeft);

struct BettingButtons {
    bool deal = false;
    bool cashOut = false;
    bool betOne = false;
    bool betMax = false;
};
BettingButtons BettingButtonsFor(const Pots& pots, double coinValue);
// Each Insert button while the money outside covers its amount.
bool InsertCovered(const Pots& pots, double dollars);

// The selector's index of a coin value (0 for $0.25, 1 for $1, 2 for $5), -1 for another.
int CoinValueIndex(double coinValue);

}  // namespace vp
