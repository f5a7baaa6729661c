#include "tools/sim/BjStrategyDerivation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace sim {

namespace {

// Cards left in the deck by count: index 1 (ace) .. 10 (ten, jack, queen, king).
using Deck = std::array<int, 11>;
constexpr Deck kFullDeck = {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 16};

int CardsIn(const Deck& deck) {
    int n = 0;
    for (int c = 1; c <= 10; ++c) {
        n += deck[c];
    }
    return n;
}

// 3 bits per count up to nine, 5 for the tens: 32 bits.
std::uint64_t PackDeck(const Deck& deck) {
    std::uint64_t key = 0;
    for (int c = 1; c <= 9; ++c) {
        key = key << 3U | static_cast<std::uint64_t>(deck[c]);
    }
    return key << 5U | static_cast<std::uint64_t>(deck[10]);
}

int BestTotal(int hard, bool hasAce) {
    return hasAce && hard + 10 <= 21 ? hard + 10 : hard;
}

// The sum over the next card c of its chance times f(c), with c out of the deck meanwhile.
template <typename F>
double OverNextCard(Deck& deck, F&& f) {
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
struct DealerOutcome {
    std::array<double, 5> total{};  // 17..21 (a 21 of three cards or more)
    double blackjack = 0;
    double bust = 0;
};

class Deriver {
  public:
    Deriver() {
        for (int up = 1; up <= 10; ++up) {
            Deck deck = kFullDeck;
            --deck[up];
            Deck drawn{};
            std::map<std::uint64_t, DealerHand> hands;
            CollectDealerHands(deck, drawn, up, up == 1, 1, hands);
            for (const auto& entry : hands) {
                dealerHands_[up].push_back(entry.second);
            }
        }
    }

    // Holding a best total of `best` (not a natural) and standing.
    double Stand(Deck& deck, int up, int best) {
        if (best > 21) {
            return -1;
        }
        const DealerOutcome& dealer = Dealer(deck, up);
        // A dealer blackjack beats every hand that is not a natural, a 21 of three cards too.
        double ev = dealer.bust - dealer.blackjack;
        for (int t = 17; t <= 21; ++t) {
            const double p = dealer.total[static_cast<std::size_t>(t - 17)];
            ev += best > t ? p : best < t ? -p : 0;
        }
        // Below 17 the player loses to every standing dealer.
        return ev;
    }

    // Hit or stand at best from here on (no double after the first card).
    double HitOrStand(Deck& deck, int up, int hard, bool hasAce) {
        const int best = BestTotal(hard, hasAce);
        if (best > 21) {
            return -1;
        }
        const double stand = Stand(deck, up, best);
        if (best == 21) {
            return stand;
        }
        const double hit = Hit(deck, up, hard, hasAce);
        return hit > stand ? hit : stand;
    }

    // Take one card, then hit or stand at best.
    double Hit(Deck& deck, int up, int hard, bool hasAce) {
        const std::uint64_t key = PackDeck(deck) << 10U | static_cast<std::uint64_t>(hard) << 5U |
                                  static_cast<std::uint64_t>(hasAce) << 4U |
                                  static_cast<std::uint64_t>(up);
        if (auto it = hitMemo_.find(key); it != hitMemo_.end()) {
            return it->second;
        }
        const double ev = OverNextCard(
            deck, [&](int c) { return HitOrStand(deck, up, hard + c, hasAce || c == 1); });
        hitMemo_.emplace(key, ev);
        return ev;
    }

    // Double: twice the stake, exactly one card, then stand.
    double Double(Deck& deck, int up, int hard, bool hasAce) {
        return 2 * OverNextCard(deck, [&](int c) {
                   return Stand(deck, up, BestTotal(hard + c, hasAce || c == 1));
               });
    }

    // One hand of a split pair of `count`: the deck already lacks both cards of the pair.
    // It gets its second card, then (not for aces) hits, stands or doubles at best.
    double SplitHand(Deck& deck, int up, int count) {
        return OverNextCard(deck, [&](int c) {
            const int hard = count + c;
            const bool hasAce = count == 1 || c == 1;
            double best = Stand(deck, up, BestTotal(hard, hasAce));
            if (count != 1) {  // split aces take one card each and stand
                best = std::max(
                    {best, HitOrStand(deck, up, hard, hasAce), Double(deck, up, hard, hasAce)});
            }
            return best;
        });
    }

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

    // The dealer takes cards while his best total is 16 or less (he stands on soft 17).
    static void CollectDealerHands(Deck& deck, Deck& drawn, int hard, bool hasAce, int cards,
                                   std::map<std::uint64_t, DealerHand>& hands) {
        const int best = BestTotal(hard, hasAce);
        int outcome = -1;
        if (cards == 2 && best == 21) {
            outcome = 5;
        } else if (best > 21) {
            outcome = 6;
        } else if (best >= 17) {
            outcome = best - 17;
        }
        if (outcome >= 0) {
            DealerHand& hand = hands[PackDeck(drawn)];
            hand.factorCount = 0;
            for (int c = 1; c <= 10; ++c) {
                if (drawn[c] > 0) {
                    hand.factors[static_cast<std::size_t>(hand.factorCount++)] =
                        static_cast<std::uint8_t>(c * 8 + drawn[c]);
                }
            }
            hand.cards = cards - 1;
            hand.orders += 1;
            hand.outcome = outcome;
            return;
        }
        for (int c = 1; c <= 10; ++c) {
            if (deck[c] == 0) {
                continue;
            }
            --deck[c];
            ++drawn[c];
            CollectDealerHands(deck, drawn, hard + c, hasAce || c == 1, cards + 1, hands);
            --drawn[c];
            ++deck[c];
        }
    }

    const DealerOutcome& Dealer(const Deck& deck, int up) {
        const std::uint64_t key = PackDeck(deck) << 4U | static_cast<std::uint64_t>(up);
        if (auto it = dealerMemo_.find(key); it != dealerMemo_.end()) {
            return it->second;
        }
        // The chance of one order of k given cards: the product over counts c drawn m times
        // of deck[c] (deck[c] - 1) ... (deck[c] - m + 1), over n (n - 1) ... (n - k + 1).
        const int n = CardsIn(deck);
        double fallingN[12];
        fallingN[0] = 1;
        for (int k = 1; k < 12; ++k) {
            fallingN[k] = fallingN[k - 1] * (n - k + 1);
        }
        double falling[11 * 8];
        for (int c = 1; c <= 10; ++c) {
            falling[c * 8] = 1;
            for (int m = 1; m < 8; ++m) {
                falling[c * 8 + m] = falling[c * 8 + m - 1] * std::max(deck[c] - m + 1, 0);
            }
        }
        std::array<double, 7> p{};
        for (const DealerHand& hand : dealerHands_[up]) {
            double ways = hand.orders;
            for (int f = 0; f < hand.factorCount; ++f) {
                ways *= falling[hand.factors[static_cast<std::size_t>(f)]];
            }
            p[static_cast<std::size_t>(hand.outcome)] += ways / fallingN[hand.cards];
        }
        DealerOutcome outcome;
        for (std::size_t t = 0; t < 5; ++t) {
            outcome.total[t] = p[t];
        }
        outcome.blackjack = p[5];
        outcome.bust = p[6];
        return dealerMemo_.emplace(key, outcome).first->second;
    }

    std::array<std::vector<DealerHand>, 11> dealerHands_;
    std::unordered_map<std::uint64_t, DealerOutcome> dealerMemo_;
    std::unordered_map<std::uint64_t, double> hitMemo_;
};

BjPlayValues TwoCardValues(Deriver& deriver, int first, int second, int up) {
    Deck deck = kFullDeck;
    --deck[first];
    --deck[second];
    --deck[up];
    const int hard = first + second;
    const bool hasAce = first == 1 || second == 1;
    BjPlayValues v;
    v.stand = deriver.Stand(deck, up, BestTotal(hard, hasAce));
    v.hit = deriver.Hit(deck, up, hard, hasAce);
    v.dbl = deriver.Double(deck, up, hard, hasAce);
    if (first == second) {
        v.split = 2 * deriver.SplitHand(deck, up, first);
    }
    return v;
}

// Probability that the player's first cards are this multiset of counts, given the up card.
double DealProbability(const Deck& hand, int up) {
    Deck deck = kFullDeck;
    --deck[up];
    double p = 1;
    int n = CardsIn(deck);
    for (int c = 1; c <= 10; ++c) {
        for (int k = 0; k < hand[c]; ++k) {
            p *= static_cast<double>(deck[c] - k) / n;
            --n;
        }
    }
    // Orderings of the multiset: k! / prod(m_c!).
    int cards = 0;
    double orderings = 1;
    for (int c = 1; c <= 10; ++c) {
        for (int k = 1; k <= hand[c]; ++k) {
            orderings *= static_cast<double>(cards + k) / k;
        }
        cards += hand[c];
    }
    return p * orderings;
}

BjPlay Best(double stand, double hit, double dbl = -10, double split = -10) {
    BjPlay play = BjPlay::kStand;
    double best = stand;
    if (hit > best) {
        play = BjPlay::kHit;
        best = hit;
    }
    if (dbl > best) {
        play = BjPlay::kDouble;
        best = dbl;
    }
    if (split > best) {
        play = BjPlay::kSplit;
    }
    return play;
}

struct Sums {
    double weight = 0, stand = 0, hit = 0, dbl = 0;
    void Add(double w, double s, double h, double d = 0) {
        weight += w;
        stand += w * s;
        hit += w * h;
        dbl += w * d;
    }
};

// Hands of `cards` cards that cannot double, summed by (hard or soft, best total).
void AddMultiCardHands(Deriver& deriver, int up, int cards, Sums (&hard)[22], Sums (&soft)[22]) {
    Deck hand{};
    // Enumerate multisets as non-decreasing sequences of counts.
    auto visit = [&](auto&& self, int from, int left, int total) -> void {
        if (left == 0) {
            const bool hasAce = hand[1] > 0;
            const int best = BestTotal(total, hasAce);
            if (best >= 21) {
                return;  // busted, or 21 (stands, no decision)
            }
            const double w = DealProbability(hand, up);
            if (w == 0) {
                return;
            }
            Deck deck = kFullDeck;
            --deck[up];
            for (int c = 1; c <= 10; ++c) {
                deck[c] -= hand[c];
            }
            const double s = deriver.Stand(deck, up, best);
            const double h = deriver.Hit(deck, up, total, hasAce);
            (best != total ? soft : hard)[best].Add(w, s, h);
            return;
        }
        for (int c = from; c <= 10 && total + c <= 21; ++c) {
            ++hand[c];
            self(self, c, left - 1, total + c);
            --hand[c];
        }
    };
    visit(visit, 1, cards, 0);
}

}  // namespace

BjPlayValues BjTwoCardValues(int first, int second, int upCount) {
    Deriver deriver;
    return TwoCardValues(deriver, first, second, upCount);
}

BjStrategyTable DeriveBjStrategy() {
    BjStrategyTable table{};
    Deriver deriver;
    for (int up = 1; up <= 10; ++up) {
        const int col = BjUpColumn(up);
        Sums hard[22];
        for (int a = 1; a <= 10; ++a) {
            for (int b = a; b <= 10; ++b) {
                const BjPlayValues v = TwoCardValues(deriver, a, b, up);
                if (a == b) {
                    table.pair[a][col] = Best(v.stand, v.hit, v.dbl, v.split);
                }
                // A pair left unsplit is played as its total.
                if (a == 1 && b == 1) {
                    table.soft[12][col] = Best(v.stand, v.hit, v.dbl);
                } else if (a == 1) {
                    if (b != 10) {  // ace and ten is a natural: no decision
                        table.soft[11 + b][col] = Best(v.stand, v.hit, v.dbl);
                    }
                } else {
                    Deck hand{};
                    ++hand[a];
                    ++hand[b];
                    hard[a + b].Add(DealProbability(hand, up), v.stand, v.hit, v.dbl);
                }
            }
        }
        for (int t = 4; t <= 20; ++t) {
            const Sums& s = hard[t];
            table.hard[t][col] = s.weight > 0 ? Best(s.stand, s.hit, s.dbl) : BjPlay::kHit;
        }
        Sums multiHard[22];
        Sums multiSoft[22];
        AddMultiCardHands(deriver, up, 3, multiHard, multiSoft);
        AddMultiCardHands(deriver, up, 4, multiHard, multiSoft);
        // Hard 4..11 cannot bust on one card: hitting beats standing on 11 or less.
        for (int t = 4; t <= 20; ++t) {
            const Sums& s = multiHard[t];
            table.hardMulti[t][col] =
                s.weight > 0 ? Best(s.stand, s.hit) : (t <= 11 ? BjPlay::kHit : BjPlay::kStand);
        }
        for (int t = 12; t <= 20; ++t) {
            const Sums& s = multiSoft[t];
            table.softMulti[t][col] = s.weight > 0 ? Best(s.stand, s.hit) : BjPlay::kHit;
        }
    }
    return table;
}

}  // namespace sim
