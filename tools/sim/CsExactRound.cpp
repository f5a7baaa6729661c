/*
 * Works out an expectation by counting whole deals instead of sampling them. Five-card hands are
 * first sorted into kinds; a raise is then settled once against each kind and weighted by how many
 * dealer hands of that kind the player's cards leave. Player hands are cut down to one per
 * renaming of suits, grouped by kind and shared out to threads through an atomic index. The sums
 * stay in integers until the final division, so the number of threads does not change the result.
 */
#include "tools/sim/CsExactRound.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cs/rules/CardNumber.h"
#include "cs/rules/Comparison.h"
#include "cs/rules/HandAnalysis.h"
#include "cs/rules/Payout.h"

namespace sim {

namespace {

constexpr int kValues = 13;  // value indexes 0 (two) .. 12 (ace): card number mod 13
constexpr int kSuits = 4;
constexpr std::int64_t kPlayerHands = 2598960;  // 52 choose 5
constexpr std::int64_t kDealerHands = 1533939;  // 47 choose 5

// A kind of hand: its values, how many of each, and whether its cards share one suit. The
// showdown sees nothing else of a hand.
struct Kind {
    // Value indexes in rising order; only the first `distinct` entries count. Two aces with 2, 3
    // and 4 give values 0, 1, 2, 12 and counts 1, 1, 1, 2.
    std::array<int, cs::kHandSize> value{};
    std::array<int, cs::kHandSize> many{};
    int distinct = 0;
    bool flush = false;
    cs::HandAnalysis asPlayer{};
    cs::HandAnalysis asDealer{};
    std::int32_t sortedValues[cs::kHandSize]{};
};

// The flush bit leads and thirteen base-five digits follow, a count of 0 to 4 for each value, so
// different kinds get different keys. They stay below 2 * 5^13 = 2,441,406,250.
std::uint64_t KindKey(const std::array<int, kValues>& many, bool flush) {
    std::uint64_t key = flush ? 1U : 0U;
    for (const int m : many) {
        key = key * 5U + static_cast<std::uint64_t>(m);
    }
    return key;
}

class Kinds {
  public:
    // There are 6,175 ways to choose five values with at most four of each (6,188 less the 13 of
    // five alike). The 1,287 sets of five different values add a flush kind each, which makes
    // 7,462.
    Kinds() {
        std::array<int, kValues> many{};
        auto visit = [&](auto&& self, int v, int left) -> void {
            if (left == 0) {
                Add(many, false);
                if (std::count(many.begin(), many.end(), 1) == cs::kHandSize) {
                    Add(many, true);
                }
                return;
            }
            if (v == kValues) {
                return;
            }
            // Counting down to 0 leaves this entry clear on return, so the values not yet reached
            // are zero whenever a hand is added.
            for (int m = std::min(left, 4); m >= 0; --m) {
                many[static_cast<std::size_t>(v)] = m;
                self(self, v + 1, left - m);
            }
            many[static_cast<std::size_t>(v)] = 0;
        };
        visit(visit, 0, cs::kHandSize);
    }

    int size() const { return static_cast<int>(kinds_.size()); }
    const Kind& operator[](int k) const { return kinds_[static_cast<std::size_t>(k)]; }

    // A card number is suit * 13 + value index: 27 is suit 2, value 1. Cards that fit no kind make
    // at() throw std::out_of_range.
    int Of(const std::array<int, cs::kHandSize>& cards) const {
        std::array<int, kValues> many{};
        bool flush = true;
        for (const int n : cards) {
            ++many[static_cast<std::size_t>(n % kValues)];
            flush = flush && n / kValues == cards[0] / kValues;
        }
        return index_.at(KindKey(many, flush));
    }

  private:
    // Makes up one sample hand of the kind and has the rules analyse it, as dealer and as player.
    void Add(const std::array<int, kValues>& many, bool flush) {
        Kind k;
        k.flush = flush;
        std::array<std::int32_t, cs::kHandSize> numbers{};
        int card = 0;
        for (int v = 0; v < kValues; ++v) {
            const int m = many[static_cast<std::size_t>(v)];
            if (m == 0) {
                continue;
            }
            k.value[static_cast<std::size_t>(k.distinct)] = v;
            k.many[static_cast<std::size_t>(k.distinct)] = m;
            ++k.distinct;
            for (int s = 0; s < m; ++s) {
                numbers[static_cast<std::size_t>(card++)] = (flush ? 0 : s) * kValues + v;
            }
        }
        // Five single values have all been given suit 0 by now; moving the last to suit 1 breaks
        // the flush. With a repeated value the second copy is in suit 1 already.
        if (!flush && k.distinct == cs::kHandSize) {
            numbers[4] += kValues;  // five values, not all of one suit
        }
        std::int32_t suits[cs::kHandSize], values[cs::kHandSize];
        cs::SplitHand(numbers, suits, values);
        k.asDealer = cs::AnalyseHand(suits, values, true);
        // Split afresh, so that the second analysis does not depend on what the first left in the
        // arrays.
        cs::SplitHand(numbers, suits, values);
        k.asPlayer = cs::AnalyseHand(suits, values, false);
        std::copy(values, values + cs::kHandSize, k.sortedValues);
        // size() is read before the push, so it is the position the new kind is about to take.
        index_.emplace(KindKey(many, flush), size());
        kinds_.push_back(k);
    }

    std::vector<Kind> kinds_;
    std::unordered_map<std::uint64_t, int> index_;
};

const Kinds& AllKinds() {
    // Built on first use, by one thread even if several ask at once. Afterwards it is only read,
    // so the workers share it without a lock.
    static const Kinds kinds;
    return kinds;
}

// What a raise returns in antes (2 + won - lost: the ante and bet come back on top of what
// is settled) for a player hand of kind `player` against each kind of dealer hand.
std::vector<std::uint16_t> ReturnsAgainst(const Kinds& kinds, int player) {
    const Kind& p = kinds[player];
    std::vector<std::uint16_t> row(static_cast<std::size_t>(kinds.size()));
    for (int d = 0; d < kinds.size(); ++d) {
        const Kind& k = kinds[d];
        const cs::Comparison c =
            cs::CompareHands(p.asPlayer, p.sortedValues, k.asDealer, k.sortedValues);
        const cs::Settlement s = cs::Settle(c.code, 1);
        row[static_cast<std::size_t>(d)] = static_cast<std::uint16_t>(2 + s.won - s.lost);
    }
    return row;
}

// Which of the 52 cards are still there once the player's hand is out.
struct Left {
    std::array<std::array<int, kSuits>, kValues> card{};
    std::array<int, kValues> byValue{};

    explicit Left(const std::array<int, cs::kHandSize>& player) {
        for (auto& suits : card) {
            suits.fill(1);
        }
        byValue.fill(kSuits);
        // The five numbers must differ: a repeated one would clear its card once but lower byValue
        // twice.
        for (const int n : player) {
            card[static_cast<std::size_t>(n % kValues)][static_cast<std::size_t>(n / kValues)] = 0;
            --byValue[static_cast<std::size_t>(n % kValues)];
        }
    }
};

// kChoose[n][m] is the number of ways to take m of n cards. It is 0 for m above n, which rules out
// kinds that cannot be dealt: with three aces gone, a pair of aces counts kChoose[1][2] = 0.
constexpr int kChoose[5][5] = {
    {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};

// Dealer hands of kind k from what is left: all of one suit for a flush kind, otherwise any
// choice of the cards of each value less those that turn out all of one suit.
std::int64_t DealerHandsOf(const Kind& k, const Left& left) {
    std::int64_t sameSuit = 0;
    if (k.distinct == cs::kHandSize) {
        for (int s = 0; s < kSuits; ++s) {
            int all = 1;
            for (int i = 0; i < cs::kHandSize; ++i) {
                all &= left.card[static_cast<std::size_t>(k.value[static_cast<std::size_t>(i)])]
                                [static_cast<std::size_t>(s)];
            }
            sameSuit += all;
        }
    }
    if (k.flush) {
        return sameSuit;
    }
    std::int64_t ways = 1;
    for (int i = 0; i < k.distinct; ++i) {
        const auto v = static_cast<std::size_t>(k.value[static_cast<std::size_t>(i)]);
        ways *= kChoose[left.byValue[v]][k.many[static_cast<std::size_t>(i)]];
    }
    // Five single values of which the player holds none give 4^5 = 1024 choices, 4 of them in one
    // suit: 1020 hands here and 4 for the flush kind.
    return ways - sameSuit;
}

// The sum over the dealer's hands of what the raise returns, in antes.
std::int64_t SumOverDealerHands(const Kinds& kinds, const std::vector<std::uint16_t>& returns,
                                const std::array<int, cs::kHandSize>& player) {
    const Left left(player);
    std::int64_t hands = 0, sum = 0;
    for (int d = 0; d < kinds.size(); ++d) {
        const std::int64_t n = DealerHandsOf(kinds[d], left);
        hands += n;
        sum += n * returns[static_cast<std::size_t>(d)];
    }
    // The kinds split the hands from 47 cards without overlap, so their counts must add up to the
    // same number whatever the player holds.
    if (hands != kDealerHands) {
        throw std::logic_error("the dealer's hands were miscounted");
    }
    return sum;
}

// A player hand standing for all those that differ from it in the names of the suits.
struct Class {
    std::array<int, cs::kHandSize> cards{};
    int hands = 0;  // how many hands it stands for
    int kind = 0;
};

// Sorts its own copy, so the order of the cards does not matter, and gives each number six bits
// (51 is below 64). Cards 0 to 4 pack to 270,532.
std::uint32_t Packed(std::array<int, cs::kHandSize> cards) {
    std::sort(cards.begin(), cards.end());
    std::uint32_t key = 0;
    for (const int n : cards) {
        key = key << 6U | static_cast<std::uint32_t>(n);
    }
    return key;
}

// Every hand that is the least, packed, of its renamings.
std::vector<Class> PlayerClasses(const Kinds& kinds) {
    std::array<std::array<int, kSuits>, 24> renamings{};
    std::array<int, kSuits> order = {0, 1, 2, 3};
    for (auto& r : renamings) {
        r = order;
        std::next_permutation(order.begin(), order.end());
    }
    std::vector<Class> classes;
    std::array<int, cs::kHandSize> h{};
    for (h[0] = 0; h[0] < cs::kDeckSize; ++h[0])
        for (h[1] = h[0] + 1; h[1] < cs::kDeckSize; ++h[1])
            for (h[2] = h[1] + 1; h[2] < cs::kDeckSize; ++h[2])
                for (h[3] = h[2] + 1; h[3] < cs::kDeckSize; ++h[3])
                    for (h[4] = h[3] + 1; h[4] < cs::kDeckSize; ++h[4]) {
                        const std::uint32_t self = Packed(h);
                        std::array<std::uint32_t, 24> images{};
                        bool least = true;
                        // Stops at the first smaller image. The images not filled in by then are
                        // not used, as such a hand is skipped below.
                        for (std::size_t r = 0; r < renamings.size() && least; ++r) {
                            std::array<int, cs::kHandSize> renamed{};
                            for (std::size_t i = 0; i < renamed.size(); ++i) {
                                renamed[i] =
                                    renamings[r][static_cast<std::size_t>(h[i] / kValues)] *
                                        kValues +
                                    h[i] % kValues;
                            }
                            images[r] = Packed(renamed);
                            least = images[r] >= self;
                        }
                        if (!least) {
                            continue;
                        }
                        std::sort(images.begin(), images.end());
                        Class c;
                        c.cards = h;
                        // Renamings that give the same hand are counted once. A flush has four
                        // different images among the 24, one per suit, so its class stands for 4
                        // hands.
                        c.hands = static_cast<int>(std::unique(images.begin(), images.end()) -
                                                   images.begin());
                        c.kind = kinds.Of(h);
                        classes.push_back(c);
                    }
    return classes;
}

}  // namespace

double CsExactRaiseReturn(const std::array<int, 5>& player) {
    const Kinds& kinds = AllKinds();
    const std::vector<std::uint16_t> returns = ReturnsAgainst(kinds, kinds.Of(player));
    return static_cast<double>(SumOverDealerHands(kinds, returns, player)) /
           static_cast<double>(kDealerHands);
}

CsRoundExpectation CsExactRound(const CsRaiseRule& raises, int threads) {
    const Kinds& kinds = AllKinds();
    std::vector<Class> raised;
    std::int64_t raisedHands = 0, allHands = 0;
    // The rule is asked here, on the calling thread before the workers start, so it needs no
    // locking of its own.
    for (const Class& c : PlayerClasses(kinds)) {
        allHands += c.hands;
        if (raises(c.cards)) {
            raised.push_back(c);
            raisedHands += c.hands;
        }
    }
    if (allHands != kPlayerHands) {
        throw std::logic_error("the player's hands were miscounted");
    }
    // Grouped by kind, so that each kind's returns are worked out once.
    std::sort(raised.begin(), raised.end(),
              [](const Class& a, const Class& b) { return a.kind < b.kind; });
    std::vector<std::size_t> groups;
    for (std::size_t i = 0; i < raised.size(); ++i) {
        if (i == 0 || raised[i].kind != raised[i - 1].kind) {
            groups.push_back(i);
        }
    }
    // An end mark, so that group g runs from groups[g] up to groups[g + 1]. When nothing is raised
    // it is the only entry, and the workers find no group.
    groups.push_back(raised.size());

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::int64_t returned = 0;  // in antes over every deal: below 2^51
    auto work = [&] {
        std::int64_t mine = 0;
        // Each fetch gives a group to one thread only, and a thread that finishes early takes the
        // next one.
        for (std::size_t g = next++; g + 1 < groups.size(); g = next++) {
            const std::vector<std::uint16_t> returns =
                ReturnsAgainst(kinds, raised[groups[g]].kind);
            for (std::size_t i = groups[g]; i < groups[g + 1]; ++i) {
                mine += raised[i].hands * SumOverDealerHands(kinds, returns, raised[i].cards);
            }
        }
        const std::lock_guard lock(mutex);
        returned += mine;
    };
    std::vector<std::thread> workers;
    // The calling thread is a worker too, so a count of 1 or less starts no others.
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& w : workers) {
        w.join();
    }
    CsRoundExpectation e;
    const double deals = static_cast<double>(kPlayerHands) * static_cast<double>(kDealerHands);
    // A surrendered hand stakes the ante and returns nothing. Raising half of the hands would
    // stake 1 + 2 * 0.5 = 2 antes.
    e.staked = 1 + 2 * static_cast<double>(raisedHands) / static_cast<double>(kPlayerHands);
    e.returned = static_cast<double>(returned) / deals;
    return e;
}

}  // namespace sim
