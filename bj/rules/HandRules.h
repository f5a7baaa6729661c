// The Black Jack rules that need no messages: hand totals, blackjacks, the dealer's drawing,
// what a finished hand returns and how a reserved stake is settled. Shared by the server,
// the client and the round driver.
#pragma once

#include <string_view>

#include "gamekit/server/Cards.h"

namespace gk {
class MoneyOps;
}

namespace bj {

// Result factors: the multiple of its stake a finished hand returns.
inline constexpr double kFactorLose = 0.0;
inline constexpr double kFactorPush = 1.0;
inline constexpr double kFactorWin = 2.0;
inline constexpr double kFactorNatural = 2.5;

// The value cards give the ace.
inline constexpr int kAce = 1;

// Ace 1, pip cards their value, jack to king 10; anything that is not a card counts 0.
int CardPoints(int value);

struct Totals {
    int first = 0;   // the total of the hand
    int second = 0;  // the soft total of a soft hand below 21, else 0
};

// 0 for an empty hand (both totals 0), else 1. A first ace counts 11 as long as that does
// not bust; a hand of 21 either way shows 21 alone.
int HandTotals(const gk::CardPile& hand, Totals* totals);
Totals HandTotals(const gk::CardPile& hand);
// The first total alone.
inline int FirstTotal(const gk::CardPile& hand) {
    return HandTotals(hand).first;
}
// The second total when it lies in 1..21, else the first.
int BestTotal(const gk::CardPile& hand);
// An ace counted as 11 without busting.
bool IsSoft(const gk::CardPile& hand);
// Exactly two cards: an ace and a card counting 10.
bool IsBlackjack(const gk::CardPile& hand);
// A blackjack of the first hand in a round without a split.
bool IsNatural(const gk::CardPile& hand, bool splitHappened);
// Two cards of the same count (jack, queen, king and ten all count 10).
bool IsPair(const gk::CardPile& hand);

enum class DrawMode { kNone, kOneCard, kNormal };

// How the dealer, holding one card, completes the hand.
DrawMode DealerDrawMode(bool splitHappened, const gk::CardPile& finished1,
                        const gk::CardPile& finished2, const gk::Card& dealerFirst, bool insurance1,
                        bool insurance2);
// Normal drawing: the dealer takes a card while the best total is 16 or less.
bool DealerDraws(const gk::CardPile& dealer);

// 0, 1, 2 or 2.5 for a finished hand against the dealer's final hand.
double ResultFactor(const gk::CardPile& hand, const gk::CardPile& dealer, bool splitHappened);
// "WIN", "WIN2.5", "PUSH", "LOOSE".
std::string_view FactorText(double factor);
// The factor of a flag text; false for any other text (also "NOPLAY").
bool FactorFromText(std::string_view text, double* factor);

// A reserved stake settled against a balance: + (f - 1) * stake, or - stake for f = 0.
double Settle(double balance, double stake, double factor);
// Insurance pays 2 to 1 on a dealer blackjack, else its stake is lost.
double SettleInsurance(double balance, double insurance, bool dealerBlackjack);
// The same on an account: 0 or the account's error code.
int SettleStake(gk::MoneyOps& money, int user, double stake, double factor);
int SettleInsuranceStake(gk::MoneyOps& money, int user, double insurance, bool dealerBlackjack);

}  // namespace bj
