// The three pots and the betting buttons they leave usable.
#include <gtest/gtest.h>

#include "VP/client/MoneyRules.h"

namespace {

using vp::Pots;

// BetCoins moves the smallest of three counts: the coins asked for, the places left up to five,
// and the whole coins the credits pay for. With 25 credits, 2 coins bet and 5 asked at $5, the
// room is 3, so 3 coins move and 25 - 15 leaves 10. Pots::bet counts coins while credits are
// dollars, so only the credits scale with the coin value.
TEST(MoneyRules, BetsAsManyCoinsAsTheCreditsCoverAndTheBetTakes) {
    struct Case {
        double credits, bet;
        int asked;
        double coinValue;
        int betNow;
        double creditsAfter;
    } cases[] = {
        {10, 0, 5, 1, 5, 5},      {3, 0, 5, 1, 3, 0},     {3, 4, 5, 1, 1, 2},
        {10, 5, 1, 1, 0, 10},     {0.5, 0, 1, 1, 0, 0.5}, {1.25, 0, 5, 0.25, 5, 0},
        {4.99, 0, 1, 5, 0, 4.99}, {25, 2, 5, 5, 3, 10},   {2, 0, 1, 0.25, 1, 1.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.credits << " credits, " << c.bet << " bet, " << c.asked
                                        << " asked at " << c.coinValue);
        // Money starts at an odd 7 so that a bet wrongly touching the pot outside the machine
        // shows up.
        Pots p{.money = 7, .credits = c.credits, .bet = c.bet};
        EXPECT_EQ(vp::BetCoins(p, c.asked, c.coinValue), c.betNow);
        EXPECT_DOUBLE_EQ(p.bet, c.bet + c.betNow);
        EXPECT_DOUBLE_EQ(p.credits, c.creditsAfter);
        EXPECT_DOUBLE_EQ(p.money, 7);
    }
}

// Bet max needs credits for all the coins still missing: with 3 bet at $1 two are missing, so 2
// credits allow it and 1 does not. A full bet of five turns off both bet buttons. Deal depends on
// the bet alone and cash out on the credits alone, so 0.75 credits can be cashed out though they
// buy no $1 coin.
TEST(MoneyRules, BetMaxOnlyWhileTheCreditsCoverEveryMissingCoin) {
    struct Case {
        double credits, bet, coinValue;
        bool betOne, betMax, deal, cashOut;
    } cases[] = {
        {5, 0, 1, true, true, false, true},      {4, 0, 1, true, false, false, true},
        {2, 3, 1, true, true, true, true},       {1, 3, 1, true, false, true, true},
        {0.75, 0, 1, false, false, false, true}, {0, 2, 1, false, false, true, false},
        {10, 5, 1, false, false, true, true},    {1.25, 0, 0.25, true, true, false, true},
        {24.99, 0, 5, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.credits << " credits, " << c.bet << " bet at " << c.coinValue);
        auto b = vp::BettingButtonsFor({.credits = c.credits, .bet = c.bet}, c.coinValue);
        EXPECT_EQ(b.betOne, c.betOne);
        EXPECT_EQ(b.betMax, c.betMax);
        EXPECT_EQ(b.deal, c.deal);
        EXPECT_EQ(b.cashOut, c.cashOut);
    }
}

TEST(MoneyRules, InsertCashOutAndCoinValueMoveMoneyOnlyBetweenThePots) {
    Pots p{.money = 400};
    EXPECT_FALSE(vp::InsertCovered(p, 500));
    EXPECT_FALSE(vp::InsertDollars(p, 500));
    EXPECT_DOUBLE_EQ(p.money, 400);
    EXPECT_TRUE(vp::InsertDollars(p, 100));
    EXPECT_DOUBLE_EQ(p.money, 300);
    EXPECT_DOUBLE_EQ(p.credits, 100);
    vp::BetCoins(p, 1, 1);
    vp::BetCoins(p, 1, 1);
    // A new coin value gives the two coins back at the old value.
    vp::ChangeCoinValue(p, 1);
    EXPECT_DOUBLE_EQ(p.bet, 0);
    EXPECT_DOUBLE_EQ(p.credits, 100);
    EXPECT_DOUBLE_EQ(vp::CashOut(p), 100);
    EXPECT_DOUBLE_EQ(p.money, 400);
    EXPECT_DOUBLE_EQ(p.credits, 0);
    // A hand: five coins of $1 from 20 credits, a flush pays 30; the server holds 410 after.
    p = {.money = 380, .credits = 15, .bet = 5};
    // The 15 credits grow by the 30 won to 45, and the balance of 425 less those 45 is the 380
    // still outside.
    vp::BookHand(p, 30, 425);
    EXPECT_DOUBLE_EQ(p.credits, 45);
    EXPECT_DOUBLE_EQ(p.money, 380);
    EXPECT_EQ(vp::CoinValueIndex(0.25), 0);
    EXPECT_EQ(vp::CoinValueIndex(5), 2);
    EXPECT_EQ(vp::CoinValueIndex(2), -1);
}

TEST(ClientStates, NamesRoundTripAndTheTextsNamesAreKept) {
    // Two states sharing one name would fail here, because the name could lead back to only one of
    // them.
    for (int s = 0; s < vp::kClientStateCount; ++s) {
        vp::ClientState back{};
        ASSERT_TRUE(
            vp::ClientStateFromName(vp::ClientStateName(static_cast<vp::ClientState>(s)), &back));
        EXPECT_EQ(static_cast<int>(back), s);
    }
    EXPECT_EQ(vp::ClientStateName(vp::ClientState::kWaitFinalDealAnswer), "WAITFINALDEALANSWER");
    EXPECT_EQ(vp::ClientStateName(vp::ClientState::kFinalDealAnimBack), "FINALDEALANIMBACK");
    EXPECT_EQ(vp::ClientStateName(vp::ClientState::kHoldSetup), "STATE17");
    vp::ClientState none{};
    EXPECT_FALSE(vp::ClientStateFromName("STATE36", &none));
}

}  // namespace
