// Both ways of picking the shuffled cards against picking from an ordered list that each
// picked card leaves, over many seeds: the same deck and the same generator state after.
#include <gtest/gtest.h>

#include <vector>

#include "gamekit/server/DeckShuffle.h"

namespace {

struct Reference {
    std::vector<gk::Card> deck = std::vector<gk::Card>(gk::kPileCapacity);
    std::uint32_t stateAfter = 0;
};

// Fills the slots from the last to the first, taking each draw modulo the cards still in the list.
// The draw for slot 0 is modulo 1 and picks nothing new, yet it still steps the generator, so
// stateAfter stands 52 steps past the seed.
Reference Picked(std::uint32_t seed) {
    gk::CardRandom random(seed);
    std::vector<gk::Card> ordered;
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 1; value <= 13; ++value) ordered.push_back(gk::Card{suit, value});
    Reference r;
    for (int slot = gk::kPileCapacity - 1; slot >= 0; --slot) {
        const int k = random.Next() % static_cast<int>(ordered.size());
        r.deck[static_cast<std::size_t>(slot)] = ordered[static_cast<std::size_t>(k)];
        // Erasing closes the gap and keeps the order of the rest; moving the last card into the
        // hole would give later draws other cards.
        ordered.erase(ordered.begin() + k);
    }
    r.stateAfter = random.state();
    return r;
}

using Fill = void (*)(gk::Card (&)[gk::kPileCapacity], gk::CardRandom&);

void ExpectSameAsPicking(Fill fill) {
    // Seeds spread over the whole range, and the generator's own successive states.
    std::vector<std::uint32_t> seeds;
    // The product wraps modulo 2 to the 32nd, and the odd multiplier keeps the 20000 seeds
    // distinct.
    for (std::uint32_t i = 0; i < 20000; ++i) seeds.push_back(i * 2654435761u);
    gk::CardRandom chain(7);
    for (int i = 0; i < 20000; ++i) {
        chain.Next();
        seeds.push_back(chain.state());
    }
    for (const std::uint32_t seed : seeds) {
        const Reference expected = Picked(seed);
        gk::CardRandom random(seed);
        gk::Card cards[gk::kPileCapacity];
        fill(cards, random);
        // A fill that draws too often or too rarely fails here even if its cards are right. The
        // assertion ends the helper at the first bad seed.
        ASSERT_EQ(random.state(), expected.stateAfter) << "seed " << seed;
        for (int i = 0; i < gk::kPileCapacity; ++i) {
            const gk::Card& want = expected.deck[static_cast<std::size_t>(i)];
            ASSERT_TRUE(cards[i].suit == want.suit && cards[i].value == want.value)
                << "seed " << seed << " slot " << i;
        }
    }
}

TEST(DeckShuffle, PortablePickingMatchesTheOrderedList) {
    ExpectSameAsPicking(gk::shuffle::FillPortable);
}

TEST(DeckShuffle, DepositPickingMatchesTheOrderedList) {
    // FillByDeposit may run only where HasDeposit() is true, so the test is skipped elsewhere.
    if (!gk::shuffle::HasDeposit())
        GTEST_SKIP() << "no bit-deposit instruction on this processor";
    ExpectSameAsPicking(gk::shuffle::FillByDeposit);
}

TEST(DeckShuffle, TheChosenWayMatchesTheOrderedList) {
    ExpectSameAsPicking(gk::shuffle::Fill);
    // Without the instruction, the deposit way must not be reported as the faster one.
    if (!gk::shuffle::HasDeposit()) {
        EXPECT_FALSE(gk::shuffle::DepositIsFaster());
    }
}

}  // namespace
