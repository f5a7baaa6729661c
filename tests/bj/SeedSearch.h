// Seeds that deal the cards a test wants: the module draws its random numbers in a fixed
// order (the chip jitter at start-up, again at "BEGINPLAY", then the shuffle), so the first
// round's deck of a seed can be known before the module runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bj/rules/HandRules.h"
#include "bj/table/ChipStacks.h"
#include "gamekit/server/Cards.h"

namespace bjtest {

// The first round's cards in the order the server hands them out: player, player,
// dealer, then every further card.
inline std::vector<gk::Card> FirstRoundCards(std::uint32_t seed) {
    gk::CardRandom random(seed);
    bj::ChipJitter jitter;
    jitter.Fill(random);
    jitter.Fill(random);
    gk::CardPile deck{};
    deck.FillShuffled(random);
    std::vector<gk::Card> cards;
    for (int i = gk::kPileCapacity - 1; i >= 0; --i) cards.push_back(deck.cards[i]);
    return cards;
}

template <class Want>
std::optional<std::uint32_t> FindSeed(Want want, std::uint32_t limit = 200000) {
    for (std::uint32_t seed = 1; seed < limit; ++seed)
        if (want(FirstRoundCards(seed)))
            return seed;
    return std::nullopt;
}

inline gk::CardPile Pile(std::initializer_list<gk::Card> cards) {
    gk::CardPile pile{};
    for (const gk::Card& c : cards) pile.AddCard(c.suit, c.value);
    return pile;
}

inline int Points(const gk::Card& c) {
    return bj::CardPoints(c.value);
}

// The dealer's final hand when it starts with `first` and draws from `next` on.
inline gk::CardPile DealerFinal(const std::vector<gk::Card>& cards, std::size_t next,
                                const gk::Card& first, bool split, const gk::CardPile& hand1,
                                const gk::CardPile& hand2) {
    gk::CardPile dealer = Pile({first});
    const bj::DrawMode mode = bj::DealerDrawMode(split, hand1, hand2, first, false, false);
    if (mode == bj::DrawMode::kOneCard) {
        dealer.AddCard(cards[next].suit, cards[next].value);
    } else if (mode == bj::DrawMode::kNormal) {
        while (bj::DealerDraws(dealer)) {
            dealer.AddCard(cards[next].suit, cards[next].value);
            ++next;
        }
    }
    return dealer;
}

}  // namespace bjtest
