// What a hand pays, in coins, for the coins bet. The entry already holds the stake: one
// coin on a pair of jacks pays one coin back.
#pragma once

#include "VP/rules/HandCodes.h"

namespace vp {

inline constexpr int kMinCoins = 1;
inline constexpr int kMaxCoins = 5;

// Rows: 1 to 5 coins bet; columns: hand codes 0..9. Every row is the one-coin row times the
// coins, except the royal flush at five coins (5000, not 1250).
inline constexpr double VPPayTable[kMaxCoins][kHandCodeCount] = {
    {0, 1, 2, 3, 4, 5, 7, 20, 50, 250},         {0, 2, 4, 6, 8, 10, 14, 40, 100, 500},
    {0, 3, 6, 9, 12, 15, 21, 60, 150, 750},     {0, 4, 8, 12, 16, 20, 28, 80, 200, 1000},
    {0, 5, 10, 15, 20, 25, 35, 100, 250, 5000},
};

// The entry for `coins` (1..5) and `code` (0..9); 0 outside the table.
constexpr double PayTableEntry(int coins, int code) {
    if (coins < kMinCoins || coins > kMaxCoins || code < 0 || code >= kHandCodeCount)
        return 0;
    return VPPayTable[coins - 1][code];
}

}  // namespace vp
