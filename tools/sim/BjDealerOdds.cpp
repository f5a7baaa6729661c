/*
 * Works out the chances of each dealer result without walking the draw tree again for every deck.
 * The constructor walks it once per up card and groups the endings by the cards drawn, counting
 * the orders that lead to each. Outcome then prices those groups for the deck it is given and
 * remembers the answer under the packed deck and up card.
 */
#include "tools/sim/BjDealerOdds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace sim {

int CardsIn(const BjDeck& deck) {
    int n = 0;
    for (int c = 1; c <= 10; ++c) {
        n += deck[c];
    }
    return n;
}

// A count up to nine must stay below 8 and the tens below 32, or one field spills into the next
// and two decks could share a key.
std::uint64_t PackDeck(const BjDeck& deck) {
    std::uint64_t key = 0;
    for (int c = 1; c <= 9; ++c) {
        key = key << 3U | static_cast<std::uint64_t>(deck[c]);
    }
    return key << 5U | static_cast<std::uint64_t>(deck[10]);
}

BjDealerOdds::BjDealerOdds(const BjDeck& start) {
    for (int up = 1; up <= 10; ++up) {
        if (start[up] == 0) {
            continue;
        }
        BjDeck deck = start;
        --deck[up];
        BjDeck drawn{};
        // With the up card fixed, the drawn cards settle the total and the outcome, so a later
        // order rewrites the same values and only adds to orders.
        std::map<std::uint64_t, DealerHand> hands;
        // The dealer takes cards while his best total is 16 or less (he stands on soft 17).
        auto collect = [&](auto&& self, int hard, bool hasAce, int cards) -> void {
            const int best = BjBestTotal(hard, hasAce);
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
                // With 6 up, ten then ace ends at hard 17, but ace first already stands on soft
                // 17, so that pair counts one order; 4 and ten count two.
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
                self(self, hard + c, hasAce || c == 1, cards + 1);
                --drawn[c];
                ++deck[c];
            }
        };
        collect(collect, up, up == 1, 1);
        for (const auto& entry : hands) {
            dealerHands_[static_cast<std::size_t>(up)].push_back(entry.second);
        }
    }
}

const BjDealerOutcome& BjDealerOdds::Outcome(const BjDeck& deck, int up) {
    const std::uint64_t key = PackDeck(deck) << 4U | static_cast<std::uint64_t>(up);
    if (auto it = memo_.find(key); it != memo_.end()) {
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
    for (const DealerHand& hand : dealerHands_[static_cast<std::size_t>(up)]) {
        if (hand.cards > n) {
            continue;  // more cards than are left: no way
        }
        double ways = hand.orders;
        for (int f = 0; f < hand.factorCount; ++f) {
            ways *= falling[hand.factors[static_cast<std::size_t>(f)]];
        }
        // With 6 up and the other 51 cards left, drawing 4 and ten adds 2 * 4 * 16 / (51 * 50),
        // about 0.05.
        p[static_cast<std::size_t>(hand.outcome)] += ways / fallingN[hand.cards];
    }
    double sum = 0;
    for (const double chance : p) {
        sum += chance;
    }
    // Hands the deck cannot supply were skipped or weighed zero, so their missing chance shows up
    // here. Throwing before the emplace keeps such a deck out of the memo.
    if (std::fabs(sum - 1) > 1e-9) {
        throw std::invalid_argument("the deck runs out of cards while the dealer draws");
    }
    BjDealerOutcome outcome;
    for (std::size_t t = 0; t < 5; ++t) {
        outcome.total[t] = p[t];
    }
    outcome.blackjack = p[5];
    outcome.bust = p[6];
    // unordered_map keeps references valid as it grows, so earlier results survive later calls.
    return memo_.emplace(key, outcome).first->second;
}

}  // namespace sim
