// Exact Black Jack odds over the composition of what is left of the deck: cards by count,
// and how the dealer's drawing ends from a given deck.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sim {

// Cards left by count: index 1 (ace) .. 10 (ten, jack, queen, king); index 0 unused.
using BjDeck = std::array<int, 11>;
inline constexpr BjDeck kBjFullDeck = {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 16};

int CardsIn(const BjDeck& deck);

// 3 bits per count up to nine, 5 for the tens: 32 bits (counts of one deck or less).
std::uint64_t PackDeck(const BjDeck& deck);

// The first ace counts 11 when that does not bust.
inline int BjBestTotal(int hard, bool hasAce) {
    return hasAce && hard + 10 <= 21 ? hard + 10 : hard;
}

// The sum over the next card c of its chance times f(c), with c out of the deck meanwhile.
template <typename F>
double OverNextCard(BjDeck& deck, F&& f) {
    const int n = CardsIn(deck);
    double ev = 0;
    for (int c = 1; c <= 10; ++c) {
        if (deck[c] == 0) {
            continue;
        }
        const double p = static_cast<double>(deck[c]) / n;
        --deck[c];
        ev += p * f(c);
        ++deck[c];
    }
    return ev;
}

// The dealer's final hand: 17..21, a blackjack, or bust.
struct BjDealerOutcome {
    std::array<double, 5> total{};  // 17..21 (a 21 of three cards or more)
    double blackjack = 0;
    double bust = 0;
};

// The chances of each final dealer hand when he draws normally (while his best total is 16
// or less, so he stands on soft 17) from what is left of a deck that started as `start`.
// Remembered per deck and up card; one object per thread.
class BjDealerOdds {
  public:
    explicit BjDealerOdds(const BjDeck& start = kBjFullDeck);
    // `deck` no longer holds the up card. Throws std::invalid_argument when some way of
    // drawing would need more cards than `deck` holds.
    const BjDealerOutcome& Outcome(const BjDeck& deck, int up);

  private:
    // One way the dealer's drawing can end: the cards he drew (in any order that the drawing
    // rule allows; every such order is equally likely from a given deck) and his result.
    struct DealerHand {
        // (count, how many of it) as an index count * 8 + many into the falling factorials.
        std::array<std::uint8_t, 10> factors{};
        int factorCount = 0;
        int cards = 0;
        double orders = 0;
        int outcome = 0;  // 0..4 = 17..21, 5 blackjack, 6 bust
    };

    std::array<std::vector<DealerHand>, 11> dealerHands_;
    std::unordered_map<std::uint64_t, BjDealerOutcome> memo_;
};

}  // namespace sim
