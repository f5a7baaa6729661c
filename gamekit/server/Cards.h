// Cards, the 52-slot pile used as deck and as every hand, the shuffle, and the three-tag
// message form of a card (label, "TYPE", "VALUE").
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gamekit/server/CardRandom.h"

namespace gk {

class Endpoint;

static_assert(std::endian::native == std::endian::little);

struct Card {
    std::int32_t suit = 0;   // 0 diamonds, 1 hearts, 2 clubs, 3 spades
    std::int32_t value = 0;  // 1 ace .. 13 king
    bool IsValid() const { return suit >= 0 && suit <= 3 && value >= 1 && value <= 13; }
};
static_assert(sizeof(Card) == 8);

inline constexpr int kSuitDiamonds = 0;
inline constexpr int kSuitHearts = 1;
inline constexpr int kSuitClubs = 2;
inline constexpr int kSuitSpades = 3;
inline constexpr int kPileCapacity = 52;

// Plain data stored whole inside saved server records: 52 slots, then the count. Slots at
// and above the count are zero; slot count-1 is the top.
struct CardPile {
    Card cards[kPileCapacity];
    std::int32_t count;

    void Clear();
    // 1 and the card on top; 0 and nothing changed when full (the card is not checked).
    int AddCard(int suit, int value);
    // 0 when empty; otherwise removes the top card and returns 1 if it was valid, else 0.
    int TakeCard(int* suit, int* value);
    // 1 and all 52 cards in random order (the first card picked on top).
    int FillShuffled(CardRandom& random);
};
static_assert(sizeof(CardPile) == 420);
static_assert(offsetof(CardPile, count) == 416);

// A valid card's bit in a set of cards: suit * 13 + value - 1.
inline std::uint64_t CardBit(const Card& card) {
    return std::uint64_t{1} << (card.suit * 13 + card.value - 1);
}
// The pile's cards as a set, when the pile is one this frame leaves behind: a count of 0 to
// 52, distinct valid cards below it and zeros above it. None for any other pile.
std::optional<std::uint64_t> PileCardSet(const CardPile& pile);

// "DIAMOND", "HEART", "CLUB", "SPADE"; empty for any other suit.
std::string_view SuitName(int suit);

// Appends "TYPE" (the suit's name) and "VALUE" ("%ld") to the message being composed;
// the caller appends the label tag first.
void WriteCardTags(Endpoint& ep, int suit, int value);
// Appends the label tag (empty value), then the card as WriteCardTags writes it.
void AddCardTags(Endpoint& ep, std::string_view label, const Card& card);
// From the read position: the next "TYPE" (one of the four names exactly) and the next
// "VALUE" (a decimal number). 1 on success, else 0; the value is not range-checked.
int ReadCardTags(Endpoint& ep, int* suit, int* value);

}  // namespace gk
