/*
 * Turns a hand as the round driver shows it into the facts a strategy needs, and the strategy's
 * answer back into a play. The Black Jack player looks its facts up in a table, the Caribbean Stud
 * player relies on the rules' own hand analysis, and Video Poker gets one hold table per number of
 * coins, built once and then shared.
 */
#include "tools/sim/Players.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>

#include "VP/rules/PayTable.h"
#include "cs/rules/CardNumber.h"
#include "cs/rules/HandAnalysis.h"
#include "tools/sim/BjStrategyTable.h"

namespace sim {

namespace {

int CountOf(const gk::Card& card) {
    return card.value >= 10 ? 10 : card.value;
}

}  // namespace

bj::Action BjBasicPlayer::Decide(const bj::HandView& hand, const gk::Card& dealerUp) {
    BjHandFacts facts;
    facts.total = hand.total;
    facts.soft = hand.soft;
    facts.cardCount = static_cast<int>(hand.cards.size());
    // Compared by count, so cards of value 10 and 13 make a pair of tens.
    if (hand.cards.size() == 2 && CountOf(hand.cards[0]) == CountOf(hand.cards[1])) {
        facts.pairCount = CountOf(hand.cards[0]);
    }
    facts.canDouble = hand.canDouble;
    facts.canSplit = hand.canSplit;
    switch (BjChoosePlay(BjBasicStrategy(), facts, CountOf(dealerUp))) {
        case BjPlay::kHit:
            return bj::Action::kHit;
        case BjPlay::kDouble:
            return bj::Action::kDouble;
        case BjPlay::kSplit:
            return bj::Action::kSplit;
        case BjPlay::kStand:
            break;
    }
    return bj::Action::kStand;
}

bool CsPairPlayer::Raise(const std::array<int, 5>& player, int) {
    std::int32_t numbers[cs::kHandSize];
    for (std::size_t i = 0; i < player.size(); ++i) {
        // A number that is not a card becomes card 0, so that SplitHand gets card numbers only.
        numbers[i] = cs::IsCardNumber(player[i]) ? player[i] : 0;
    }
    std::int32_t suits[cs::kHandSize];
    std::int32_t values[cs::kHandSize];
    cs::SplitHand(numbers, suits, values);
    const cs::HandAnalysis hand = cs::AnalyseHand(suits, values, false);
    // Three and four of a kind and a full house also count as a pair.
    return hand.pair != 0 || hand.twoPair != 0 || hand.straight != 0 || hand.flush != 0;
}

const VpHoldTable& VpHoldTableFor(int coins) {
    static std::once_flag built[vp::kMaxCoins];
    static std::unique_ptr<VpHoldTable> tables[vp::kMaxCoins];
    // Coins out of range use the nearest table: 0 gives the one for 1 coin.
    const auto k = static_cast<std::size_t>(std::clamp(coins, vp::kMinCoins, vp::kMaxCoins) - 1);
    // Callers that come together for the same coins wait for one build; other coins have a flag of
    // their own.
    std::call_once(built[k], [&] {
        tables[k] = std::make_unique<VpHoldTable>(VpPaysFor(static_cast<int>(k) + 1));
    });
    return *tables[k];
}

std::array<int, kVpHandCodes> VpPaysFor(int coins) {
    std::array<int, kVpHandCodes> pays{};
    for (int code = 0; code < kVpHandCodes; ++code) {
        pays[static_cast<std::size_t>(code)] = static_cast<int>(vp::PayTableEntry(coins, code));
    }
    return pays;
}

}  // namespace sim
