// The rounds the player has played, read from the wallet's history: each settled round's
// game, time, the change it made and the balance after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/wallet/Wallet.h"

namespace lobby {

struct RoundRecord {
    std::int64_t atMs = 0;
    std::string module;
    double change = 0.0;   // what the round won (positive) or lost
    double balance = 0.0;  // what the player could spend after it
};

// From entries newest first (as Wallet::Recent gives them), the settled rounds, newest
// first. A round's change is how far it moved the settled balance: stakes only reserved,
// and rounds a game left unfinished, are no rounds. The oldest entry only opens the count.
std::vector<RoundRecord> SettledRounds(const std::vector<WalletEntry>& newestFirst);

}  // namespace lobby
