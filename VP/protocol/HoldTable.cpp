#include "VP/protocol/HoldTable.h"

#include <mutex>

#include "VP/rules/PayTable.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace vp {

namespace {

constexpr int kDeck = 52;
constexpr int kHands = 2598960;

// C(n, k) for n < 53, k <= 5.
struct Binomials {
    std::int64_t c[kDeck + 1][6] = {};
    constexpr Binomials() {
        for (int n = 0; n <= kDeck; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= 5 && k <= n; ++k) {
                c[n][k] = c[n - 1][k - 1] + (k <= n - 1 ? c[n - 1][k] : 0);
            }
        }
    }
};
constexpr Binomials kBinom;

// kRankTerm[j][c] = C(c, j + 1): what card c at place j of a sorted deal adds to its rank.
struct RankTerms {
    std::uint32_t c[5][kDeck] = {};
    constexpr RankTerms() {
        for (int j = 0; j < 5; ++j) {
            for (int n = 0; n < kDeck; ++n) {
                c[j][n] = static_cast<std::uint32_t>(Binomials().c[n][j + 1]);
            }
        }
    }
};
constexpr RankTerms kRankTerm;

// A memo byte: known, and the hold in its low five bits.
constexpr std::uint8_t kKnown = 0x20;

using MemoByte = std::atomic_ref<std::uint8_t>;
static_assert(MemoByte::is_always_lock_free && MemoByte::required_alignment == 1);

// The least common multiple of C(47, k) for k = 0..5 (3 5 11 23 43 47).
constexpr std::int64_t kDrawsMultiple = 7669695;

// Per set of the five cards (bits): its size, its highest card, the number of draws that
// complete it, C(47, 5 - size), and kDrawsMultiple over that: a total of pays times its weight
// compares as the expectation does.
struct SetFacts {
    int size[32] = {};
    int top[32] = {};
    std::int64_t draws[32] = {};
    std::int64_t weight[32] = {};
    constexpr SetFacts() {
        for (unsigned m = 0; m < 32; ++m) {
            for (int b = 0; b < 5; ++b) {
                if ((m >> static_cast<unsigned>(b) & 1U) != 0) {
                    ++size[m];
                    top[m] = b;
                }
            }
            draws[m] = Binomials().c[47][5 - size[m]];
            weight[m] = kDrawsMultiple / draws[m];
        }
    }
};
constexpr SetFacts kSets;
static_assert([] {
    for (const std::int64_t d : kSets.draws) {
        if (kDrawsMultiple % d != 0) {
            return false;
        }
    }
    return true;
}());

// Card index: value-major, so sorting indexes sorts by value.
int IndexOf(const gk::Card& card) {
    return (card.value - 1) * 4 + card.suit;
}

// The colex rank of each of the 32 subsets of five ascending card indexes, within the sets of
// its own size: the sum of C(x_j, j + 1) over its cards x_0 < x_1 < ...
void SubsetRanks(const std::array<int, 5>& sorted, int (&ranks)[32]) {
    ranks[0] = 0;
    for (unsigned m = 1; m < 32; ++m) {
        const int top = kSets.top[m];  // the highest card of the set, at place size - 1
        ranks[m] = ranks[m & ~(1U << static_cast<unsigned>(top))] +
                   static_cast<int>(kBinom.c[sorted[static_cast<std::size_t>(top)]][kSets.size[m]]);
    }
}

// For each subset Y of the four highest of five ascending cards (bits: c1..c4), the rank of Y
// and the rank of Y with the lowest card c0 added, less c0: that one is c0 + with[y] as c0 runs.
void HighCardRanks(const std::array<int, 5>& c, int (&without)[16], int (&with)[16]) {
    without[0] = 0;
    with[0] = 0;
    for (unsigned y = 1; y < 16; ++y) {
        const int top = kSets.top[y];
        const int size = kSets.size[y];
        const int card = c[static_cast<std::size_t>(top + 1)];
        const unsigned rest = y & ~(1U << static_cast<unsigned>(top));
        without[y] = without[rest] + static_cast<int>(kBinom.c[card][size]);
        with[y] = with[rest] + static_cast<int>(kBinom.c[card][size + 1]);
    }
}

// For one card (Bit), every set of the deal without it takes off its set with it: 16 runs of
// fixed indexes, which the compiler lays out flat.
template <unsigned Bit>
void ExcludeCard(std::int64_t (&sums)[32]) {
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned m = (i & (Bit - 1)) | (i & ~(Bit - 1)) << 1U;
        sums[m] -= sums[m + Bit];
    }
}

// From S(X) for each set X of the deal to sums[K] = sum over X >= K of (-1)^|X - K| S(X):
// the hands holding K and no discard.
void ExcludeDiscards(std::int64_t (&sums)[32]) {
    ExcludeCard<1>(sums);
    ExcludeCard<2>(sums);
    ExcludeCard<4>(sums);
    ExcludeCard<8>(sums);
    ExcludeCard<16>(sums);
}

// The rating of five cards whose values are in ascending order.
int CodeOfAscending(const std::array<int, 5>& v, bool flush) {
    const bool p1 = v[0] == v[1], p2 = v[1] == v[2], p3 = v[2] == v[3], p4 = v[3] == v[4];
    if ((p1 && p2 && p3) || (p2 && p3 && p4)) {
        return 7;
    }
    const bool aceHigh = v[0] == 1 && v[1] == 10 && v[2] == 11 && v[3] == 12 && v[4] == 13;
    const bool straight =
        aceHigh || (v[1] == v[0] + 1 && v[2] == v[1] + 1 && v[3] == v[2] + 1 && v[4] == v[3] + 1);
    if (flush) {
        return straight ? (aceHigh ? 9 : 8) : 5;
    }
    if (straight) {
        return 4;
    }
    if ((p1 && p2) || (p2 && p3) || (p3 && p4)) {
        return (p1 && !p2) || (p4 && !p3) ? 6 : 3;
    }
    const int pairs = int{p1} + int{p2} + int{p3} + int{p4};
    if (pairs == 2) {
        return 2;
    }
    if (pairs == 1) {
        const int value = p1 ? v[0] : p2 ? v[1] : p3 ? v[2] : v[3];
        return value == 1 || value > 10 ? 1 : 0;
    }
    return 0;
}

int CodeOfIndexes(const std::array<int, 5>& sorted) {
    std::array<int, 5> v;
    bool flush = true;
    for (std::size_t i = 0; i < 5; ++i) {
        v[i] = sorted[i] / 4 + 1;
        flush = flush && sorted[i] % 4 == sorted[0] % 4;
    }
    return CodeOfAscending(v, flush);
}

}  // namespace

int VpHandCode(const std::array<gk::Card, 5>& hand) {
    std::array<int, 5> v;
    bool flush = true;
    for (std::size_t i = 0; i < 5; ++i) {
        v[i] = hand[i].value;
        flush = flush && hand[i].suit == hand[0].suit;
    }
    std::sort(v.begin(), v.end());
    return CodeOfAscending(v, flush);
}

VpHoldTable::VpHoldTable(const std::array<int, kVpHandCodes>& pays) : pays_(pays) {
    // A set of one card or more is in at most C(51, 4) hands, so its S fits 32 bits while no
    // hand pays more than this; only the empty set's S needs more.
    constexpr int kMaxPay =
        static_cast<int>(std::numeric_limits<std::int32_t>::max() / kBinom.c[kDeck - 1][4]);
    for (const int pay : pays_) {
        if (pay < 0 || pay > kMaxPay) {
            throw std::invalid_argument("VpHoldTable: a pay must be 0.." + std::to_string(kMaxPay));
        }
    }
    memo_.reset(static_cast<std::uint8_t*>(std::calloc(kHands, 1)));
    if (memo_ == nullptr) {
        throw std::bad_alloc();
    }
    for (int k = 1; k < 5; ++k) {
        sums_[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(kBinom.c[kDeck][k]), 0);
    }
    // Every hand adds its pay to S of each of its 31 proper subsets (the empty one included).
    // For the four highest cards c1 < .. < c4 fixed, the subsets Y of them keep their ranks
    // while the lowest card c0 runs; Y with c0 added ranks c0 + sum of C(y_j, j + 2).
    std::array<int, 5> c;
    for (c[4] = 4; c[4] < kDeck; ++c[4]) {
        for (c[3] = 3; c[3] < c[4]; ++c[3]) {
            for (c[2] = 2; c[2] < c[3]; ++c[2]) {
                for (c[1] = 1; c[1] < c[2]; ++c[1]) {
                    int without[16];
                    int with[16];
                    HighCardRanks(c, without, with);
                    std::int64_t innerPay = 0;
                    for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                        const int code = CodeOfIndexes(c);
                        const int pay = pays_[static_cast<std::size_t>(code)];
                        if (pay == 0) {
                            continue;
                        }
                        innerPay += pay;
                        for (unsigned y = 0; y < 15; ++y) {
                            sums_[static_cast<std::size_t>(kSets.size[y] + 1)]
                                 [static_cast<std::size_t>(c[0] + with[y])] += pay;
                        }
                    }
                    if (innerPay != 0) {
                        emptySum_ += innerPay;
                        for (unsigned y = 1; y < 16; ++y) {
                            sums_[static_cast<std::size_t>(kSets.size[y])]
                                 [static_cast<std::size_t>(without[y])] +=
                                static_cast<std::int32_t>(innerPay);
                        }
                    }
                }
            }
        }
    }
}

double VpHoldTable::ExpectedPay() const {
    long double total = 0;
    std::int64_t sums[32];
    std::array<int, 5> c;
    for (c[4] = 4; c[4] < kDeck; ++c[4]) {
        for (c[3] = 3; c[3] < c[4]; ++c[3]) {
            for (c[2] = 2; c[2] < c[3]; ++c[2]) {
                for (c[1] = 1; c[1] < c[2]; ++c[1]) {
                    for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                        HoldSums(c, sums);
                        const unsigned best = BestOf(sums);
                        total += static_cast<long double>(sums[best]) /
                                 static_cast<long double>(kSets.draws[best]);
                    }
                }
            }
        }
    }
    return static_cast<double>(total / kHands);
}

unsigned VpHoldTable::BestOf(const std::int64_t (&sums)[32]) {
    // Compare sums[m] / C(47, 5 - |m|) exactly, in integers: as sums[m] times its weight, below
    // 2^63 since a sum is at most C(47, 5 - |m|) times the top pay. The first best wins ties.
    unsigned best = 0;
    std::int64_t bestKey = sums[0] * kSets.weight[0];
    for (unsigned m = 1; m < 32; ++m) {
        const std::int64_t key = sums[m] * kSets.weight[m];
        if (key > bestKey) {
            best = m;
            bestKey = key;
        }
    }
    return best;
}

void VpHoldTable::HoldSums(const std::array<int, 5>& sorted, std::int64_t (&sums)[32]) const {
    int ranks[32];
    SubsetRanks(sorted, ranks);
    sums[0] = emptySum_;
    for (unsigned m = 1; m < 31; ++m) {
        sums[m] =
            sums_[static_cast<std::size_t>(kSets.size[m])][static_cast<std::size_t>(ranks[m])];
    }
    // The whole deal is one hand: its own pay, rated directly rather than looked up in a
    // table of every hand that would not stay in the cache.
    sums[31] = pays_[static_cast<std::size_t>(CodeOfIndexes(sorted))];
    ExcludeDiscards(sums);
}

VpHoldTable::Sorted VpHoldTable::Sort(const std::array<gk::Card, 5>& hand) {
    Sorted s;
    for (std::size_t i = 0; i < 5; ++i) {
        s.index[i] = IndexOf(hand[i]);
        s.position[i] = static_cast<int>(i);
    }
    // Insertion sort of five keeps the positions alongside.
    for (std::size_t i = 1; i < 5; ++i) {
        for (std::size_t j = i; j > 0 && s.index[j - 1] > s.index[j]; --j) {
            std::swap(s.index[j - 1], s.index[j]);
            std::swap(s.position[j - 1], s.position[j]);
        }
    }
    return s;
}

bool VpHoldTable::IsDeal(const std::array<gk::Card, 5>& hand) {
    unsigned long long seen = 0;
    for (const gk::Card& card : hand) {
        if (!card.IsValid() || (seen >> IndexOf(card) & 1U) != 0) {
            return false;
        }
        seen |= 1ULL << IndexOf(card);
    }
    return true;
}

unsigned VpHoldTable::BestHold(const std::array<gk::Card, 5>& hand) const {
    // The cards as bits of one word are in order; where each was dealt is kept by its index.
    std::uint64_t cards = 0;
    std::uint8_t dealtAt[kDeck];
    for (std::size_t i = 0; i < 5; ++i) {
        if (!hand[i].IsValid()) {
            return 0;
        }
        const auto index = static_cast<unsigned>(IndexOf(hand[i]));
        const std::uint64_t bit = std::uint64_t{1} << index;
        if ((cards & bit) != 0) {
            return 0;
        }
        cards |= bit;
        dealtAt[index] = static_cast<std::uint8_t>(i);
    }
    unsigned sorted[5];
    std::uint32_t rank = 0;
    std::uint64_t rest = cards;
    for (std::size_t j = 0; j < 5; ++j) {
        // Five bits are set, so `rest` is never 0 here (where std::countr_zero would branch).
        sorted[j] = static_cast<unsigned>(__builtin_ctzll(rest));
        rest &= rest - 1;
        rank += kRankTerm.c[j][sorted[j]];
    }
    const unsigned known = MemoByte(memo_[rank]).load(std::memory_order_relaxed);
    if (known == 0) {
        return FirstBestHold(hand, cards, rank);
    }
    unsigned hold = 0;
    for (std::size_t j = 0; j < 5; ++j) {
        hold |= (known >> j & 1U) << dealtAt[sorted[j]];
    }
    return hold;
}

unsigned VpHoldTable::FirstBestHold(const std::array<gk::Card, 5>& hand, std::uint64_t cards,
                                    std::uint32_t rank) const {
    std::array<int, 5> sorted;
    for (int& index : sorted) {
        index = std::countr_zero(cards);
        cards &= cards - 1;
    }
    std::int64_t sums[32];
    HoldSums(sorted, sums);
    MemoByte(memo_[rank])
        .store(static_cast<std::uint8_t>(kKnown | BestOf(sums)), std::memory_order_relaxed);
    return BestHold(hand);
}

void VpHoldTable::RememberAll(int threads) const {
    if (allKnown_.load(std::memory_order_relaxed)) {
        return;
    }
    // Deals by their highest card, the biggest shares first, to whichever thread is free.
    std::atomic<int> next{kDeck - 1};
    auto work = [&] {
        for (int c4 = next.fetch_sub(1, std::memory_order_relaxed); c4 >= 4;
             c4 = next.fetch_sub(1, std::memory_order_relaxed)) {
            RememberTop(c4);
        }
    };
    std::vector<std::jthread> helpers;
    for (int t = 1; t < std::min(threads, kDeck - 4); ++t) {
        helpers.emplace_back(work);
    }
    work();
    helpers.clear();
    allKnown_.store(true, std::memory_order_relaxed);
}

void VpHoldTable::RememberTop(int c4) const {
    // As in the constructor's pass, with c1..c4 fixed the sets without c0 keep their S, and
    // those with it are read in order as c0 runs.
    std::array<int, 5> c;
    c[4] = c4;
    for (c[3] = 3; c[3] < c[4]; ++c[3]) {
        for (c[2] = 2; c[2] < c[3]; ++c[2]) {
            for (c[1] = 1; c[1] < c[2]; ++c[1]) {
                int withoutRank[16];
                int with[16];
                HighCardRanks(c, withoutRank, with);
                std::int64_t without[16];  // S of Y
                without[0] = emptySum_;
                for (unsigned y = 1; y < 16; ++y) {
                    without[y] = sums_[static_cast<std::size_t>(kSets.size[y])]
                                      [static_cast<std::size_t>(withoutRank[y])];
                }
                for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                    std::int64_t sums[32];
                    for (unsigned y = 0; y < 15; ++y) {
                        sums[2 * y] = without[y];
                        sums[2 * y + 1] = sums_[static_cast<std::size_t>(kSets.size[y] + 1)]
                                               [static_cast<std::size_t>(c[0] + with[y])];
                    }
                    sums[30] = without[15];
                    sums[31] = pays_[static_cast<std::size_t>(CodeOfIndexes(c))];
                    ExcludeDiscards(sums);
                    MemoByte(memo_[static_cast<std::size_t>(c[0] + with[15])])
                        .store(static_cast<std::uint8_t>(kKnown | BestOf(sums)),
                               std::memory_order_relaxed);
                }
            }
        }
    }
}

std::array<double, 32> VpHoldTable::HoldValues(const std::array<gk::Card, 5>& hand) const {
    std::array<double, 32> values{};
    if (!IsDeal(hand)) {
        return values;
    }
    const Sorted s = Sort(hand);
    std::int64_t sums[32];
    HoldSums(s.index, sums);
    for (unsigned m = 0; m < 32; ++m) {
        unsigned dealt = 0;
        for (std::size_t j = 0; j < 5; ++j) {
            if ((m >> j & 1U) != 0) {
                dealt |= 1U << static_cast<unsigned>(s.position[j]);
            }
        }
        values[dealt] = static_cast<double>(sums[m]) / static_cast<double>(kSets.draws[m]);
    }
    return values;
}

const VpHoldTable& VpHoldTableFor(int coins) {
    static std::once_flag built[kMaxCoins];
    static std::unique_ptr<VpHoldTable> tables[kMaxCoins];
    const auto k = static_cast<std::size_t>(std::clamp(coins, kMinCoins, kMaxCoins) - 1);
    std::call_once(built[k], [&] {
        tables[k] = std::make_unique<VpHoldTable>(VpPaysFor(static_cast<int>(k) + 1));
    });
    return *tables[k];
}

std::array<int, kVpHandCodes> VpPaysFor(int coins) {
    std::array<int, kVpHandCodes> pays{};
    for (int code = 0; code < kVpHandCodes; ++code) {
        pays[static_cast<std::size_t>(code)] = static_cast<int>(PayTableEntry(coins, code));
    }
    return pays;
}

}  // namespace vp
