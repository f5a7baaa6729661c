#include "tools/sim/BjStrategyDerivation.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "tools/sim/BjDealerOdds.h"

namespace sim {

namespace {

using Deck = BjDeck;

class Deriver {
  public:
    // Holding a best total of `best` (not a natural) and standing.
    double Stand(Deck& deck, int up, int best) {
        if (best > 21) {
            return -1;
        }
        const BjDealerOutcome& dealer = dealer_.Outcome(deck, up);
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
        const int best = BjBestTotal(hard, hasAce);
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
                   return Stand(deck, up, BjBestTotal(hard + c, hasAce || c == 1));
               });
    }

    // One hand of a split pair of `count`: the deck already lacks both cards of the pair.
    // It gets its second card, then (not for aces) hits, stands or doubles at best.
    double SplitHand(Deck& deck, int up, int count) {
        return OverNextCard(deck, [&](int c) {
            const int hard = count + c;
            const bool hasAce = count == 1 || c == 1;
            double best = Stand(deck, up, BjBestTotal(hard, hasAce));
            if (count != 1) {  // split aces take one card each and stand
                best = std::max(
                    {best, HitOrStand(deck, up, hard, hasAce), Double(deck, up, hard, hasAce)});
            }
            return best;
        });
    }

  private:
    BjDealerOdds dealer_;
    std::unordered_map<std::uint64_t, double> hitMemo_;
};

BjPlayValues TwoCardValues(Deriver& deriver, int first, int second, int up) {
    Deck deck = kBjFullDeck;
    --deck[first];
    --deck[second];
    --deck[up];
    const int hard = first + second;
    const bool hasAce = first == 1 || second == 1;
    BjPlayValues v;
    v.stand = deriver.Stand(deck, up, BjBestTotal(hard, hasAce));
    v.hit = deriver.Hit(deck, up, hard, hasAce);
    v.dbl = deriver.Double(deck, up, hard, hasAce);
    if (first == second) {
        v.split = 2 * deriver.SplitHand(deck, up, first);
    }
    return v;
}

// Probability that the player's first cards are this multiset of counts, given the up card.
double DealProbability(const Deck& hand, int up) {
    Deck deck = kBjFullDeck;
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

bj::BjPlay Best(double stand, double hit, double dbl = -10, double split = -10) {
    bj::BjPlay play = bj::BjPlay::kStand;
    double best = stand;
    if (hit > best) {
        play = bj::BjPlay::kHit;
        best = hit;
    }
    if (dbl > best) {
        play = bj::BjPlay::kDouble;
        best = dbl;
    }
    if (split > best) {
        play = bj::BjPlay::kSplit;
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
            const int best = BjBestTotal(total, hasAce);
            if (best >= 21) {
                return;  // busted, or 21 (stands, no decision)
            }
            const double w = DealProbability(hand, up);
            if (w == 0) {
                return;
            }
            Deck deck = kBjFullDeck;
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

bj::BjStrategyTable DeriveBjStrategy() {
    bj::BjStrategyTable table{};
    Deriver deriver;
    for (int up = 1; up <= 10; ++up) {
        const int col = bj::BjUpColumn(up);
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
            table.hard[t][col] = s.weight > 0 ? Best(s.stand, s.hit, s.dbl) : bj::BjPlay::kHit;
        }
        Sums multiHard[22];
        Sums multiSoft[22];
        AddMultiCardHands(deriver, up, 3, multiHard, multiSoft);
        AddMultiCardHands(deriver, up, 4, multiHard, multiSoft);
        // Hard 4..11 cannot bust on one card: hitting beats standing on 11 or less.
        for (int t = 4; t <= 20; ++t) {
            const Sums& s = multiHard[t];
            table.hardMulti[t][col] = s.weight > 0
                                          ? Best(s.stand, s.hit)
                                          : (t <= 11 ? bj::BjPlay::kHit : bj::BjPlay::kStand);
        }
        for (int t = 12; t <= 20; ++t) {
            const Sums& s = multiSoft[t];
            table.softMulti[t][col] = s.weight > 0 ? Best(s.stand, s.hit) : bj::BjPlay::kHit;
        }
    }
    return table;
}

}  // namespace sim
