/*
 * Moves the player's dollars among the pots. The bet is counted in coins while money and credits
 * are dollars, so a coin value is needed wherever the two meet. Inserting, betting, cashing out
 * and changing the coin value only shift what is there; BookHand alone takes in a new balance from
 * outside.
 */
#include "VP/client/MoneyRules.h"

#include <algorithm>

namespace vp {

bool InsertDollars(Pots& pots, double dollars) {
    if (dollars > pots.money)
        return false;
    pots.credits += dollars;
    pots.money -= dollars;
    return true;
}

// With $2 of credits, $1 coins and 4 already bet, a request for 5 first drops to the 2 the credits
// cover, then to the 1 that still fits.
int BetCoins(Pots& pots, int coins, double coinValue) {
    while (coins > 0 && pots.credits < coins * coinValue) --coins;
    coins = std::min(coins, kMaxBetCoins - static_cast<int>(pots.bet));
    // Reached with a full bet, too few credits for one coin, or a request of zero or less; the
    // pots stay as they were.
    if (coins <= 0)
        return 0;
    pots.bet += coins;
    pots.credits -= coins * coinValue;
    return coins;
}

double CashOut(Pots& pots) {
    const double amount = pots.credits;
    pots.money += amount;
    pots.credits = 0;
    return amount;
}

void ChangeCoinValue(Pots& pots, double oldCoinValue) {
    // Must come before the bet is cleared: 3 coins at $0.25 return $0.75.
    pots.credits += pots.bet * oldCoinValue;
    pots.bet = 0;
}

void BookHand(Pots& pots, double won, double moneyLeft) {
    pots.credits += won;
    // moneyLeft is the whole balance, credits included, so the winnings must already be in the
    // credits: with 100 left and credits of 20 after the win, 80 stays outside.
    pots.money = moneyLeft - pots.credits;
}

BettingButtons BettingButtonsFor(const Pots& p, double coinValue) {
    const bool room = p.credits > 0 && p.bet < kMaxBetCoins;
    // betMax asks for the coins still lacking, not for five: with 3 bet at $1, credits of $2 are
    // enough.
    return {.deal = p.bet > 0,
            .cashOut = p.credits > 0,
            .betOne = room && p.credits >= coinValue,
            .betMax = room && (kMaxBetCoins - p.bet) * coinValue <= p.credits};
}

bool InsertCovered(const Pots& pots, double dollars) {
    return pots.money >= dollars;
}

int CoinValueIndex(double coinValue) {
    // Exact comparison works for these values because 0.25, 1 and 5 have exact binary forms.
    for (std::size_t i = 0; i < layout::kCoinValues.size(); ++i)
        if (layout::kCoinValues[i] == coinValue)
            return static_cast<int>(i);
    return -1;
}

}  // namespace vp
