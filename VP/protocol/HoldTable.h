// The best hold of every Video Poker deal, by exact expectation over the draws.
//
// Let S(X) be the total pay of all five-card hands that contain the cards X. Holding K of a
// deal and drawing the rest from the 47 unseen cards reaches exactly the hands that contain K
// and none of the discarded cards D, so by inclusion and exclusion their total pay is
//   sum over X with K <= X <= K + D of (-1)^|X - K| S(X),
// and the expectation of the hold is that over C(47, 5 - |K|). The table keeps S for every
// set of up to four cards (built once, in one pass over the 2,598,960 hands); the deal itself
// is rated directly, so the 32 holds of a deal cost 31 look-ups, one rating and one transform.
//
// The best hold of each deal is remembered, one byte per deal by the colex rank of its sorted
// cards, the first time the deal is asked for (or for all deals at once): a deal seen again
// costs a look-up. The memory is zero until written, so only the pages of deals met are used.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "VP/protocol/Strategy.h"
#include "gamekit/server/Cards.h"

namespace vp {

inline constexpr int kVpHandCodes = 10;

// The hand code of five cards (0 nothing that pays .. 9 royal flush), as the server rates
// them: four of a kind, then flushes (straight and royal included), straights (the ace low
// or above the king, never between them), three of a kind or a full house, then pairs.
int VpHandCode(const std::array<gk::Card, 5>& hand);

class VpHoldTable {
  public:
    // pays[code]: what the hand pays, in coins, at the number of coins bet; 0 to 8593 each
    // (std::invalid_argument otherwise), which keeps the table's sums in 32 bits.
    explicit VpHoldTable(const std::array<int, kVpHandCodes>& pays);

    // Five valid, distinct cards.
    static bool IsDeal(const std::array<gk::Card, 5>& hand);

    // The best hold for the deal: bit i set keeps card i (none for a hand that is no deal). Among
    // holds of equal value the choice is made on the cards sorted by value and suit, so it does not
    // depend on the order in which they were dealt. Safe from several threads at once.
    unsigned BestHold(const std::array<gk::Card, 5>& hand) const;

    // Works out and remembers the best hold of every deal, in one pass shared by `threads`
    // threads (at least one); worth it when a run will meet most deals. Safe alongside BestHold;
    // once it has finished, further calls return at once.
    void RememberAll(int threads) const;

    // The expected pay, in coins, of each of the 32 holds of the deal (index = hold bits;
    // all 0 for a hand that is no deal).
    std::array<double, 32> HoldValues(const std::array<gk::Card, 5>& hand) const;

    // The expected pay of a round played with the best holds, in coins: the average over
    // every deal of its best hold's value (a pass over all deals).
    double ExpectedPay() const;

  private:
    struct Sorted {
        std::array<int, 5> index;     // card indexes, ascending
        std::array<int, 5> position;  // where each came in the deal
    };
    static Sorted Sort(const std::array<gk::Card, 5>& hand);
    // Totals over the hands containing K (bits of the sorted cards) and none of the others.
    void HoldSums(const std::array<int, 5>& sorted, std::int64_t (&sums)[32]) const;
    static unsigned BestOf(const std::int64_t (&sums)[32]);
    // BestHold for a deal not met before (its cards as bits of card indexes, its rank): works
    // the hold out and remembers it. Out of line, so that the look-up stays small.
    [[gnu::noinline]] unsigned FirstBestHold(const std::array<gk::Card, 5>& hand,
                                             std::uint64_t cards, std::uint32_t rank) const;
    // Remembers the best holds of the deals whose highest card is c4.
    void RememberTop(int c4) const;

    struct FreeBytes {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };

    std::array<int, kVpHandCodes> pays_;
    std::int64_t emptySum_ = 0;                      // S of the empty set: every hand's pay
    std::array<std::vector<std::int32_t>, 5> sums_;  // S by size 1..4 and rank of the set
    // By rank of the deal: 0 not yet known, else kKnown and the best hold in sorted-card bits.
    // Written and read as relaxed atomics: threads that race compute the same byte.
    std::unique_ptr<std::uint8_t[], FreeBytes> memo_;
    mutable std::atomic<bool> allKnown_{false};  // RememberAll has been through every deal
};

// The hold of highest expectation for the pay table the table was built for.
class VpBestHoldPlayer final : public Strategy {
  public:
    explicit VpBestHoldPlayer(const VpHoldTable& table) : table_(table) {}
    unsigned Hold(const std::array<gk::Card, 5>& hand) override { return table_.BestHold(hand); }

  private:
    const VpHoldTable& table_;
};

// The pays of the pay table for the coins bet, in coins by hand code.
std::array<int, kVpHandCodes> VpPaysFor(int coins);

// The hold table for the coins bet (1..5), built on first use and kept for the process.
const VpHoldTable& VpHoldTableFor(int coins);

}  // namespace vp
