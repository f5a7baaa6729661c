#include "cs/protocol/PairStrategy.h"

#include <cstdint>

#include "cs/rules/CardNumber.h"
#include "cs/rules/HandAnalysis.h"

namespace cs {

bool CsPairPlayer::Raise(const std::array<int, 5>& player, int) {
    std::int32_t numbers[kHandSize];
    for (std::size_t i = 0; i < player.size(); ++i) {
        numbers[i] = IsCardNumber(player[i]) ? player[i] : 0;
    }
    std::int32_t suits[kHandSize];
    std::int32_t values[kHandSize];
    SplitHand(numbers, suits, values);
    const HandAnalysis hand = AnalyseHand(suits, values, false);
    // Three and four of a kind and a full house also count as a pair.
    return hand.pair != 0 || hand.twoPair != 0 || hand.straight != 0 || hand.flush != 0;
}

}  // namespace cs
