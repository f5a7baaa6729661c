// The strategies the simulator plays: the Black Jack table against its derivation, the
// Video Poker holds against plain enumeration of the draws, the Caribbean Stud rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "VP/protocol/HoldTable.h"
#include "VP/rules/EvaluateHand.h"
#include "VP/rules/PayTable.h"
#include "bj/protocol/BasicStrategy.h"
#include "cs/protocol/PairStrategy.h"
#include "tools/sim/BjStrategyDerivation.h"

namespace {

using bj::BjPlay;

TEST(BjStrategy, TableIsTheDerivedOne) {
    const bj::BjStrategyTable derived = sim::DeriveBjStrategy();
    EXPECT_TRUE(derived == bj::BjBasicStrategy()) << "derived:\n" << bj::FormatBjStrategy(derived);
}

TEST(BjStrategy, DealerWithoutHoleCardChangesPlaysAgainstTenAndAce) {
    // Doubling 11 against a ten stakes twice against the dealer's blackjack chance.
    const sim::BjPlayValues v = sim::BjTwoCardValues(6, 5, 10);
    EXPECT_GT(v.hit, v.dbl);
    const sim::BjPlayValues eights = sim::BjTwoCardValues(8, 8, 1);
    EXPECT_GT(eights.hit, eights.split);
    // Against a six, doubling and splitting win.
    EXPECT_GT(sim::BjTwoCardValues(6, 5, 6).dbl, sim::BjTwoCardValues(6, 5, 6).hit);
    EXPECT_GT(sim::BjTwoCardValues(8, 8, 6).split, sim::BjTwoCardValues(8, 8, 6).stand);
}

TEST(BjStrategy, PlaysWithTheirFallbacks) {
    struct Case {
        bj::BjHandFacts hand;
        int up;
        bj::BjPlay play;
    };
    const Case cases[] = {
        {{11, false, 0, 2, true, false}, 6, bj::BjPlay::kDouble},
        {{11, false, 0, 2, false, false}, 6, bj::BjPlay::kHit},  // doubling refused
        {{11, false, 0, 2, true, false}, 10, bj::BjPlay::kHit},
        {{18, true, 0, 2, true, false}, 4, bj::BjPlay::kDouble},
        {{18, true, 0, 2, false, false}, 4, bj::BjPlay::kStand},  // soft 18 stands instead
        {{16, false, 8, 2, true, true}, 9, bj::BjPlay::kSplit},
        {{16, false, 8, 2, true, false}, 9, bj::BjPlay::kHit},  // after the one split
        {{12, true, 1, 2, true, true}, 6, bj::BjPlay::kSplit},
        {{16, false, 0, 3, false, false}, 10, bj::BjPlay::kStand},  // three-card 16
        {{16, false, 0, 2, true, false}, 10, bj::BjPlay::kHit},
        {{21, true, 0, 3, false, false}, 10, bj::BjPlay::kStand},
        {{20, false, 10, 2, true, true}, 6, bj::BjPlay::kStand},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bj::BjChoosePlay(bj::BjBasicStrategy(), c.hand, c.up), c.play)
            << c.hand.total << (c.hand.soft ? " soft" : "") << " vs " << c.up;
    }
}

TEST(BjStrategy, PlayerReadsTheHandView) {
    bj::BjBasicPlayer player;
    bj::HandView hand;
    hand.cards = {gk::Card{0, 10}, gk::Card{1, 13}};  // ten and king: a pair of tens
    hand.total = 20;
    hand.canDouble = true;
    hand.canSplit = true;
    EXPECT_EQ(player.Decide(hand, gk::Card{2, 6}), bj::Action::kStand);
    hand.cards = {gk::Card{0, 8}, gk::Card{1, 8}};
    hand.total = 16;
    EXPECT_EQ(player.Decide(hand, gk::Card{2, 1}), bj::Action::kHit);
    EXPECT_EQ(player.Decide(hand, gk::Card{2, 7}), bj::Action::kSplit);
    EXPECT_FALSE(player.WantInsurance(hand, gk::Card{2, 1}));
}

const vp::VpHoldTable& MaxCoins() {
    return vp::VpHoldTableFor(5);
}

using Hand = std::array<gk::Card, 5>;

// Every draw for the hold, rated by the server's own hand rating.
double EnumeratedValue(const Hand& hand, unsigned hold) {
    std::vector<gk::Card> deck;
    for (int suit = 0; suit < 4; ++suit) {
        for (int value = 1; value <= 13; ++value) {
            const bool dealt = std::any_of(hand.begin(), hand.end(), [&](const gk::Card& c) {
                return c.suit == suit && c.value == value;
            });
            if (!dealt) {
                deck.push_back(gk::Card{suit, value});
            }
        }
    }
    std::vector<int> open;
    for (int i = 0; i < 5; ++i) {
        if ((hold >> i & 1U) == 0) {
            open.push_back(i);
        }
    }
    double total = 0;
    long count = 0;
    const int k = static_cast<int>(open.size());
    std::vector<int> pick(static_cast<std::size_t>(k));
    auto visit = [&](auto&& self, int slot, int from) -> void {
        if (slot == k) {
            Hand final = hand;
            for (int j = 0; j < k; ++j) {
                final[static_cast<std::size_t>(open[static_cast<std::size_t>(j)])] =
                    deck[static_cast<std::size_t>(pick[static_cast<std::size_t>(j)])];
            }
            total += vp::PayTableEntry(5, vp::EvaluateHand(final));
            ++count;
            return;
        }
        for (int c = from; c < static_cast<int>(deck.size()); ++c) {
            pick[static_cast<std::size_t>(slot)] = c;
            self(self, slot + 1, c + 1);
        }
    };
    visit(visit, 0, 0);
    return total / static_cast<double>(count);
}

TEST(VpHolds, ValuesMatchEnumerationOfEveryDraw) {
    const Hand hands[] = {
        {{{3, 10}, {3, 11}, {3, 12}, {3, 13}, {0, 11}}},  // four to a royal and a pair of jacks
        {{{0, 2}, {1, 7}, {2, 9}, {3, 4}, {0, 13}}},
    };
    for (const Hand& hand : hands) {
        const std::array<double, 32> values = MaxCoins().HoldValues(hand);
        for (unsigned hold : {1U, 6U, 15U, 16U, 17U, 30U, 31U}) {
            EXPECT_NEAR(values[hold], EnumeratedValue(hand, hold), 1e-9) << hold;
        }
    }
    // Drawing all five: every set size of the inclusion and exclusion takes part.
    EXPECT_NEAR(MaxCoins().HoldValues(hands[1])[0], EnumeratedValue(hands[1], 0), 1e-9);
}

TEST(VpHolds, BestHoldIsTheHighestValueWhateverTheOrder) {
    Hand hand = {{{3, 10}, {0, 11}, {3, 12}, {3, 13}, {3, 11}}};
    // Four to the royal flush beat the paying pair of jacks at five coins.
    EXPECT_EQ(MaxCoins().BestHold(hand), 0b11101U);
    const std::array<double, 32> values = MaxCoins().HoldValues(hand);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), values[0b11101U]);
    std::swap(hand[1], hand[4]);
    EXPECT_EQ(MaxCoins().BestHold(hand), 0b01111U);
    const Hand royal = {{{1, 1}, {1, 13}, {1, 12}, {1, 11}, {1, 10}}};
    EXPECT_EQ(MaxCoins().BestHold(royal), 31U);
    // Cards that are no deal get no hold.
    EXPECT_EQ(MaxCoins().BestHold({{{1, 1}, {1, 1}, {1, 12}, {1, 11}, {1, 10}}}), 0U);
    EXPECT_EQ(MaxCoins().BestHold({{{4, 1}, {1, 2}, {1, 12}, {1, 11}, {1, 10}}}), 0U);
}

// The best hold by the values of the 32 holds, apart from the table's own choice: the first
// highest on the cards in ascending order (value, then suit), mapped back to where they were dealt.
unsigned FirstHighestHold(const vp::VpHoldTable& table, const Hand& hand) {
    std::array<int, 5> order;
    std::iota(order.begin(), order.end(), 0);
    auto index = [&](int i) {
        const gk::Card& c = hand[static_cast<std::size_t>(i)];
        return (c.value - 1) * 4 + c.suit;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return index(a) < index(b); });
    Hand sorted;
    for (std::size_t j = 0; j < 5; ++j) {
        sorted[j] = hand[static_cast<std::size_t>(order[j])];
    }
    const std::array<double, 32> values = table.HoldValues(sorted);
    unsigned best = 0;
    for (unsigned m = 1; m < 32; ++m) {
        if (values[m] > values[best]) {
            best = m;
        }
    }
    unsigned hold = 0;
    for (std::size_t j = 0; j < 5; ++j) {
        if ((best >> j & 1U) != 0) {
            hold |= 1U << static_cast<unsigned>(order[j]);
        }
    }
    return hold;
}

std::vector<Hand> RandomDeals(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::vector<gk::Card> deck;
    for (int suit = 0; suit < 4; ++suit) {
        for (int value = 1; value <= 13; ++value) {
            deck.push_back(gk::Card{suit, value});
        }
    }
    std::vector<Hand> deals(static_cast<std::size_t>(count));
    for (Hand& deal : deals) {
        std::shuffle(deck.begin(), deck.end(), random);
        std::copy_n(deck.begin(), 5, deal.begin());
    }
    return deals;
}

std::vector<unsigned> FirstHighestHolds(const vp::VpHoldTable& table,
                                        const std::vector<Hand>& deals) {
    std::vector<unsigned> holds;
    for (const Hand& deal : deals) {
        holds.push_back(FirstHighestHold(table, deal));
    }
    return holds;
}

// The remembered hold is the one worked out, whichever order the deal comes in: on its first
// call, again, and in another order.
TEST(VpHolds, RememberedHoldIsTheWorkedOutOneInAnyOrder) {
    const vp::VpHoldTable table(vp::VpPaysFor(5));
    std::mt19937 random(11);
    for (Hand deal : RandomDeals(5, 3000)) {
        const unsigned expected = FirstHighestHold(table, deal);
        ASSERT_EQ(table.BestHold(deal), expected);
        ASSERT_EQ(table.BestHold(deal), expected);
        std::shuffle(deal.begin(), deal.end(), random);
        ASSERT_EQ(table.BestHold(deal), FirstHighestHold(table, deal));
    }
    // Four of a kind: holding the four ties with holding all five, and the first in the cards'
    // order wins, in whatever order they were dealt.
    const Hand quads[] = {
        {{{0, 13}, {1, 13}, {2, 13}, {3, 13}, {0, 2}}},
        {{{0, 13}, {1, 13}, {0, 2}, {2, 13}, {3, 13}}},
        {{{3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},  // the kicker below the four
    };
    const unsigned quadHolds[] = {0b01111U, 0b11011U, 0b11110U};
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(quads); ++i) {
            EXPECT_EQ(table.BestHold(quads[i]), quadHolds[i]) << i;
            EXPECT_EQ(FirstHighestHold(table, quads[i]), quadHolds[i]) << i;
        }
    }
}

// Threads that ask for the same new deals at once all get the right holds.
TEST(VpHolds, ThreadsAskingAtOnceGetTheRightHolds) {
    const vp::VpHoldTable table(vp::VpPaysFor(5));
    const std::vector<Hand> deals = RandomDeals(6, 400);
    const std::vector<unsigned> expected = FirstHighestHolds(table, deals);
    constexpr int kThreads = 8;
    std::vector<int> wrong(kThreads, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int pass = 0; pass < 2; ++pass) {
                    for (std::size_t i = 0; i < deals.size(); ++i) {
                        // Half the threads go backwards, to meet the others mid-way.
                        const std::size_t k = t % 2 == 0 ? i : deals.size() - 1 - i;
                        if (table.BestHold(deals[k]) != expected[k]) {
                            ++wrong[static_cast<std::size_t>(t)];
                        }
                    }
                }
            });
        }
    }
    EXPECT_EQ(std::accumulate(wrong.begin(), wrong.end(), 0), 0);
}

// Working out every deal at once, while another thread asks, remembers the same holds.
TEST(VpHolds, RememberingAllGivesTheSameHolds) {
    const vp::VpHoldTable table(vp::VpPaysFor(5));
    const std::vector<Hand> deals = RandomDeals(7, 1000);
    const std::vector<unsigned> expected = FirstHighestHolds(table, deals);
    int wrongMeanwhile = 0;
    {
        const std::jthread asking([&] {
            for (std::size_t i = 0; i < deals.size(); ++i) {
                wrongMeanwhile += table.BestHold(deals[i]) != expected[i] ? 1 : 0;
            }
        });
        table.RememberAll(static_cast<int>(std::max(4U, std::thread::hardware_concurrency())));
    }
    EXPECT_EQ(wrongMeanwhile, 0);
    for (std::size_t i = 0; i < deals.size(); ++i) {
        ASSERT_EQ(table.BestHold(deals[i]), expected[i]) << i;
    }
    EXPECT_EQ(table.BestHold(deals.front()), expected.front());
}

TEST(VpHolds, RatingIsTheServersForEveryHand) {
    long checked = 0;
    Hand hand;
    for (int a = 0; a < 52; ++a) {
        for (int b = a + 1; b < 52; ++b) {
            for (int c = b + 1; c < 52; ++c) {
                for (int d = c + 1; d < 52; ++d) {
                    for (int e = d + 1; e < 52; ++e) {
                        const int idx[5] = {a, b, c, d, e};
                        for (std::size_t i = 0; i < 5; ++i) {
                            hand[i] = gk::Card{idx[i] % 4, idx[i] / 4 + 1};
                        }
                        ASSERT_EQ(vp::VpHandCode(hand), vp::EvaluateHand(hand));
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 2598960);
}

TEST(CsStrategy, RaisesWithAPairOrBetter) {
    cs::CsPairPlayer player;
    struct Case {
        std::array<int, 5> cards;
        bool raise;
    };
    // Value n % 13 + 2, suit n / 13.
    for (const Case& c : {Case{{12, 24, 36, 48, 7}, false},    // ace-king high
                          Case{{0, 13, 30, 44, 5}, true},      // pair of twos
                          Case{{0, 2, 4, 6, 8}, true},         // flush
                          Case{{12, 13, 27, 41, 3}, true},     // five-high straight
                          Case{{12, 25, 38, 51, 1}, true}}) {  // four aces
        EXPECT_EQ(player.Raise(c.cards, 5), c.raise) << c.cards[0];
    }
}

}  // namespace
