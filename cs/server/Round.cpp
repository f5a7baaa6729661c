/*
 * Draws a round's cards into the record and later settles them from there. RunShowdown takes the
 * first five as the player's hand and the next five as the dealer's, and passes the comparison
 * code and the ante on to the settlement. The outcome is stored in the record and also returned,
 * so that the caller can move the money.
 */
#include "cs/server/Round.h"

#include <cstddef>
#include <cstdint>

#include "cs/rules/CardNumber.h"
#include "cs/rules/Comparison.h"

namespace cs {

void DealCards(CSServerState& record, gk::CardRandom& random) {
    // A card already dealt this round is drawn again; the dealt ones are kept as bits.
    static_assert(kDeckSize <= 64);
    std::uint64_t dealt = 0;
    for (int place = 0; place < kCardsDealt; ++place) {
        std::int32_t n = 0;
        // With 7 already dealt, bit 7 is set and another 7 is drawn again. At most nine numbers
        // are taken at this point, so a free one remains.
        do {
            n = random.Next() % kDeckSize;
        } while ((dealt >> n & 1U) != 0);
        dealt |= std::uint64_t{1} << n;
        record.cards[place] = n;
        record.drawScratch = n;
    }
}

Settlement RunShowdown(CSServerState& record) {
    // The cards and the ante lie before `result` and survive this. So do `bet` and `won`, which
    // are overwritten below.
    ClearFrom(record, offsetof(CSServerState, result));

    const std::span<const std::int32_t, kHandSize> player(record.cards, kHandSize);
    const std::span<const std::int32_t, kHandSize> dealer(record.cards + kDealerOpenCard,
                                                          kHandSize);
    SplitHand(player, record.playerSuits, record.playerValues);
    SplitHand(dealer, record.dealerSuits, record.dealerValues);
    record.playerAnalysis = AnalyseHand(record.playerSuits, record.playerValues, false);
    record.dealerAnalysis = AnalyseHand(record.dealerSuits, record.dealerValues, true);

    const Comparison c = CompareHands(record.playerAnalysis, record.playerValues,
                                      record.dealerAnalysis, record.dealerValues);
    record.dealerNotQualified = c.dealerNotQualified;
    record.decided = c.decided;
    record.comparison = c.code;
    record.highCardComparison = c.highCard;

    const Settlement s = Settle(c.code, record.ante);
    record.bet = BetForAnte(record.ante);
    record.won = s.won;
    record.result = s.result;
    return s;
}

}  // namespace cs
