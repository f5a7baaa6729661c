/*
 * Finds each round's result by comparing an entry's settled balance with that of the next older
 * entry.
 */
#include "lobby/wallet/RoundHistory.h"

#include <cmath>

namespace lobby {

namespace {

constexpr double kHalfCent = 0.005;

}  // namespace

std::vector<RoundRecord> SettledRounds(const std::vector<WalletEntry>& newestFirst) {
    std::vector<RoundRecord> rounds;
    // Written as i + 1 because size() - 1 would wrap on an empty list.
    for (std::size_t i = 0; i + 1 < newestFirst.size(); ++i) {
        const WalletEntry& entry = newestFirst[i];
        // Settled 990 after an older 1000 gives -10.
        const double change = entry.settled - newestFirst[i + 1].settled;
        const bool round = entry.reason == Wallet::kReasonRound;
        // Leaving settles what the game still had open, if anything.
        const bool leftSettling =
            entry.reason == Wallet::kReasonLeft && std::fabs(change) >= kHalfCent;
        // A round that changed nothing is still listed.
        if (entry.module.empty() || !(round || leftSettling))
            continue;
        rounds.push_back({entry.atMs, entry.module, change, entry.balance});
    }
    return rounds;
}

}  // namespace lobby
