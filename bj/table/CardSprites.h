// Which sheet sprite shows a card. The sheet's rows are spades, hearts, clubs, diamonds
// from the top, while the cards number their suits diamonds 0, hearts 1, clubs 2, spades 3,
// so the row is looked up by the suit's name.
#pragma once

#include "bj/table/TableLayout.h"
#include "gamekit/server/Cards.h"

namespace bj {

constexpr layout::Point CardSprite(const gk::Card& card) {
    constexpr int kRowOfSuit[4] = {3, 1, 2, 0};  // diamonds, hearts, clubs, spades
    const int suit = card.suit >= 0 && card.suit <= 3 ? card.suit : 0;
    const int value = card.value >= 1 && card.value <= 13 ? card.value : 1;
    return layout::CardFace(kRowOfSuit[suit], value);
}

static_assert(CardSprite({gk::kSuitSpades, 1}).y == 548);
static_assert(CardSprite({gk::kSuitHearts, 1}).y == 621);
static_assert(CardSprite({gk::kSuitClubs, 13}).y == 694);
static_assert(CardSprite({gk::kSuitDiamonds, 2}).y == 767);

}  // namespace bj
