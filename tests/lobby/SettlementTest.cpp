// Two games at once, each handed the same wallet: both games' results count.
#include "lobby/wallet/Settlement.h"

#include <gtest/gtest.h>

namespace {

TEST(Settlement, EachGameMovesTheWalletByItsOwnResultsOnly) {
    double wallet = 1000.0;
    double blackJack = wallet, videoPoker = wallet;  // both started at 1000

    struct Report {
        double* last;
        double reported;
        double expected;
    };
    const Report reports[] = {
        {&blackJack, 1050.0, 1050.0},  // Black Jack wins 50
        {&videoPoker, 980.0, 1030.0},  // Video Poker loses 20 of its 1000
        {&blackJack, 1040.0, 1020.0},  // Black Jack loses 10
        {&videoPoker, 980.0, 1020.0},  // nothing new from Video Poker
        {&videoPoker, 1000.5, 1040.5},
    };
    for (const Report& r : reports) {
        wallet = lobby::SettledBalance(wallet, *r.last, r.reported);
        *r.last = r.reported;
        EXPECT_EQ(wallet, r.expected);
    }
}

TEST(Settlement, AloneAGamesReportIsStoredExactly) {
    // Amounts whose difference a double cannot carry exactly.
    const double stored = 0.1 + 0.2;
    EXPECT_EQ(lobby::SettledBalance(stored, stored, 1e16 + 1.0), 1e16 + 1.0);
    EXPECT_EQ(lobby::SettledBalance(stored, stored, 1.0 / 3.0), 1.0 / 3.0);
}

}  // namespace
