/*
 * Checks the rules of a round on bare card piles, from counting a hand to moving the money for it.
 * Hand() builds the piles, which go through the totals, the blackjack and pair tests, the dealer's
 * drawing rules and the payout. The payout tests share one scale: ResultFactor yields 0, 1, 2 or
 * 2.5, FactorText turns that into the word for it, and Settle applies it to a balance. The factor
 * includes the returned stake, so 1 is a push and 2 an even-money win. Each test builds its own
 * data, so their order does not matter.
 */
#include "bj/rules/HandRules.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "gamekit/server/DbCodes.h"
#include "gamekit/server/Money.h"

namespace {

constexpr int S = 3;  // spades

// Values run from 1 for an ace to 13 for a king. Suits only cycle through 0 to 3, so a fifth card
// has the first one's suit. The braces zero the unused slots, which the damaged-pile test relies
// on.
gk::CardPile Hand(std::initializer_list<int> values) {
    gk::CardPile pile{};
    int suit = 0;
    for (int v : values) pile.AddCard(suit++ % 4, v);
    return pile;
}

// `first` counts aces as 1, and `second` is the total with one ace as 11, or 0 when that would
// pass 21. If the higher total is exactly 21 it moves into `first` alone: ace, 6 and 4 give 21 and
// 0, not 11 and 21. The return value is 0 only for the empty hand here.
TEST(HandRules, Totals) {
    struct Case {
        std::initializer_list<int> cards;
        int first, second, result;
    };
    const Case cases[] = {
        {{1, 6}, 7, 17, 1},        {{1, 6, 9}, 16, 0, 1},   {{1, 13}, 21, 0, 1},
        {{1, 1}, 2, 12, 1},        {{13, 12, 2}, 22, 0, 1}, {{}, 0, 0, 0},
        {{1, 6, 4}, 21, 0, 1},     {{10, 7}, 17, 0, 1},     {{1, 1, 9}, 21, 0, 1},
        {{1, 5, 1, 13}, 17, 0, 1},
    };
    for (const Case& c : cases) {
        const gk::CardPile hand = Hand(c.cards);
        bj::Totals totals;
        EXPECT_EQ(bj::HandTotals(hand, &totals), c.result);
        EXPECT_EQ(totals.first, c.first) << hand.count << " cards";
        EXPECT_EQ(totals.second, c.second) << hand.count << " cards";
    }
    EXPECT_EQ(bj::BestTotal(Hand({1, 6})), 17);
    EXPECT_EQ(bj::BestTotal(Hand({1, 6, 9})), 16);
    EXPECT_TRUE(bj::IsSoft(Hand({1, 6})));
    EXPECT_FALSE(bj::IsSoft(Hand({1, 6, 9})));
}

// Counts read from a damaged record stay within the pile; values that are no card count 0.
TEST(HandRules, DamagedPilesAreSafe) {
    gk::CardPile pile = Hand({10, 10});
    pile.count = 1000;
    EXPECT_EQ(bj::HandTotals(pile).first, 20);  // the 50 zero slots count nothing
    pile.count = -5;
    EXPECT_EQ(bj::HandTotals(pile).first, 0);
    gk::CardPile odd = Hand({10});
    odd.cards[0].value = 2147483647;
    // The smallest int, written this way because its positive half does not fit an int literal.
    // Summing such values unchecked could overflow.
    odd.AddCard(0, -2147483647 - 1);
    EXPECT_EQ(bj::HandTotals(odd).first, 0);
    EXPECT_FALSE(bj::IsBlackjack(odd));
}

// A blackjack needs exactly two cards, so ace, 5, 5 is only a 21. The second argument of IsNatural
// marks a split hand, which cannot have a natural. Pairs go by points, so a ten and a king match.
TEST(HandRules, BlackjackAndNatural) {
    EXPECT_TRUE(bj::IsBlackjack(Hand({1, 13})));
    EXPECT_TRUE(bj::IsBlackjack(Hand({10, 1})));
    EXPECT_FALSE(bj::IsBlackjack(Hand({1, 5, 5})));
    EXPECT_FALSE(bj::IsBlackjack(Hand({1, 9})));
    EXPECT_TRUE(bj::IsNatural(Hand({1, 12}), false));
    EXPECT_FALSE(bj::IsNatural(Hand({1, 12}), true));
    EXPECT_TRUE(bj::IsPair(Hand({10, 13})));
    EXPECT_TRUE(bj::IsPair(Hand({1, 1})));
    EXPECT_FALSE(bj::IsPair(Hand({9, 13})));
}

// A soft 17 stands like a hard one, while a soft 16 draws.
TEST(HandRules, DealerStandsOnEverySeventeen) {
    EXPECT_FALSE(bj::DealerDraws(Hand({1, 6})));
    EXPECT_FALSE(bj::DealerDraws(Hand({10, 7})));
    EXPECT_TRUE(bj::DealerDraws(Hand({10, 6})));
    EXPECT_TRUE(bj::DealerDraws(Hand({1, 5})));
    EXPECT_TRUE(bj::DealerDraws(Hand({1, 6, 9})));  // hard 16
}

// The dealer draws only as far as the outcome needs. Against a natural, one card settles whether
// an ace or king makes a blackjack; a nine cannot, so none is drawn. A busted hand needs no dealer
// card unless its insurance is still open. A split ace and king is no natural, so the dealer plays
// on normally.
TEST(HandRules, DealerDrawMode) {
    using bj::DrawMode;
    struct Case {
        const char* what;
        bool split;
        std::initializer_list<int> hand1, hand2;
        int up;
        bool ins1, ins2;
        DrawMode mode;
    };
    const Case cases[] = {
        {"natural, dealer nine", false, {1, 13}, {}, 9, false, false, DrawMode::kNone},
        {"natural, dealer king", false, {1, 13}, {}, 13, false, false, DrawMode::kOneCard},
        {"natural, dealer ace", false, {1, 13}, {}, 1, false, false, DrawMode::kOneCard},
        {"bust", false, {10, 6, 9}, {}, 1, false, false, DrawMode::kNone},
        {"bust, insured", false, {10, 6, 9}, {}, 1, true, false, DrawMode::kOneCard},
        {"standing hand", false, {10, 8}, {}, 9, false, false, DrawMode::kNormal},
        {"split, both bust", true, {10, 6, 9}, {10, 5, 9}, 7, false, false, DrawMode::kNone},
        {"split, one bust", true, {10, 6, 9}, {10, 5}, 7, false, false, DrawMode::kNormal},
        {"split, blackjacks", true, {1, 13}, {1, 13}, 9, false, false, DrawMode::kNormal},
        {"split, both bust, hand 2 insured",
         true,
         {10, 6, 9},
         {10, 5, 9},
         1,
         false,
         true,
         DrawMode::kOneCard},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bj::DealerDrawMode(c.split, Hand(c.hand1), Hand(c.hand2), gk::Card{S, c.up},
                                     c.ins1, c.ins2),
                  c.mode)
            << c.what;
    }
}

TEST(HandRules, ResultFactor) {
    struct Case {
        const char* what;
        std::initializer_list<int> hand, dealer;
        bool split;
        double factor;
    };
    const Case cases[] = {
        {"natural, dealer nine alone", {1, 13}, {9}, false, 2.5},
        {"natural, dealer blackjack", {1, 13}, {13, 1}, false, 1},
        {"natural, dealer 21 of three", {1, 13}, {7, 7, 7}, false, 2.5},
        {"natural, dealer bust", {1, 13}, {10, 6, 9}, false, 2.5},
        {"three-card 21, dealer blackjack", {7, 7, 7}, {1, 13}, false, 0},
        {"three-card 21, dealer 21 of three", {7, 7, 7}, {5, 6, 10}, false, 1},
        {"bust, dealer bust", {10, 6, 9}, {10, 6, 8}, false, 0},
        {"split 21 in two cards, dealer 20", {1, 13}, {10, 10}, true, 2},
        {"split 21 in two cards, dealer blackjack", {1, 13}, {1, 10}, true, 0},
        {"19 against 18", {10, 9}, {10, 8}, false, 2},
        {"18 against 19", {10, 8}, {10, 9}, false, 0},
        {"soft 18 against 18", {1, 7}, {10, 8}, false, 1},
        {"20 against a lone ace (11)", {10, 10}, {1}, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bj::ResultFactor(Hand(c.hand), Hand(c.dealer), c.split), c.factor) << c.what;
}

TEST(HandRules, FactorTexts) {
    for (double f : {0.0, 1.0, 2.0, 2.5}) {
        // Starts at a value that is no factor, so a conversion that returns true without writing
        // its result is caught.
        double back = -1;
        ASSERT_TRUE(bj::FactorFromText(bj::FactorText(f), &back));
        EXPECT_EQ(back, f);
    }
    EXPECT_EQ(bj::FactorText(2.5), "WIN2.5");
    EXPECT_EQ(bj::FactorText(0), "LOOSE");
    double unused = 0;
    EXPECT_FALSE(bj::FactorFromText("NOPLAY", &unused));
    EXPECT_FALSE(bj::FactorFromText("win", &unused));
}

// The stake is still part of the balance passed in, so the change is stake * (factor - 1): 10 at
// 2.5 adds 15, and at 0 takes 10. Insurance wins two to one, so 5 adds 10.
TEST(HandRules, Settlement) {
    EXPECT_EQ(bj::Settle(1000, 10, 2.5), 1015);
    EXPECT_EQ(bj::Settle(1000, 10, 2), 1010);
    EXPECT_EQ(bj::Settle(1000, 10, 1), 1000);
    EXPECT_EQ(bj::Settle(1000, 10, 0), 990);
    EXPECT_EQ(bj::SettleInsurance(1000, 5, true), 1010);
    EXPECT_EQ(bj::SettleInsurance(1000, 5, false), 995);

    // The same on an account, where a lost stake can be refused.
    double balance = 1000;
    // The account works on this very variable, so `balance` shows each settlement and has to
    // outlive `money`.
    gk::LocalPlayMoney money(balance);
    EXPECT_EQ(bj::SettleStake(money, 1, 10, 2.5), 0);
    EXPECT_EQ(balance, 1015);
    EXPECT_EQ(bj::SettleInsuranceStake(money, 1, 5, false), 0);
    EXPECT_EQ(balance, 1010);
    // A loss of 2000 against 1010 is refused as a whole: the error comes back and the balance
    // stays untouched.
    EXPECT_EQ(bj::SettleStake(money, 1, 2000, 0), gk::DB_NOT_ENOUGH_MONEY_ERR);
    EXPECT_EQ(balance, 1010);
}

}  // namespace
