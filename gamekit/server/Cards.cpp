/*
 * Keeps piles of cards and moves single cards into and out of messages. A pile is a stack whose
 * count marks the top; removal zeroes the freed slot, and PileCardSet relies on that when it
 * checks a whole pile. Valid cards are written from tags composed at compile time, others by the
 * general tag calls. Reading goes forward through the message, first to the suit and then to the
 * value.
 */
#include "gamekit/server/Cards.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DeckShuffle.h"

namespace gk {

namespace {

// Indexed by suit number, so the order must match kSuitDiamonds to kSuitSpades; the composed tags
// and SuitOf depend on it too.
constexpr std::string_view kSuitNames[] = {"DIAMOND", "HEART", "CLUB", "SPADE"};
// "%ld" of the values 1 (ace) to 13 (king).
constexpr std::string_view kValueTexts[] = {"",  "1", "2", "3",  "4",  "5",  "6",
                                            "7", "8", "9", "10", "11", "12", "13"};

// The two tags of each card, composed ahead: [suit][value], the values 1 to 13. Kept because
// a round benchmark shows it: a Video Poker round writes ten cards (about 20% of the round).
struct CardPairs {
    // Indexed by the value itself, which leaves entry 0 of each suit unused. Check IsValid before
    // indexing.
    ComposedPairs of[4][14];
    constexpr CardPairs() {
        for (int suit = 0; suit < 4; ++suit)
            for (int value = 1; value <= 13; ++value)
                of[suit][value] =
                    ComposedPairs{{"TYPE", kSuitNames[suit]}, {"VALUE", kValueTexts[value]}};
    }
};
constexpr CardPairs kCardPairs{};

// The suit named exactly by text, or -1: the one name that starts with its first letter.
int SuitOf(std::string_view text) {
    if (text.empty())
        return -1;
    int suit = -1;
    switch (text[0]) {
        case 'D':
            suit = kSuitDiamonds;
            break;
        case 'H':
            suit = kSuitHearts;
            break;
        case 'C':
            suit = kSuitClubs;
            break;
        case 'S':
            suit = kSuitSpades;
            break;
        default:
            return -1;
    }
    // The first letter only picks the candidate; "HEARTS" gets this far and fails on the whole
    // name.
    return text == kSuitNames[suit] ? suit : -1;
}

// The value under the read position as ReadLongValue reads it; a card's one or two digits
// are read here directly.
int ReadCardValue(Endpoint& ep, long* n) {
    // "12" gives 1 * 10 + 2 here, while "-5" or "007" goes on to ReadLongValue.
    const std::optional<std::string_view> text = ep.CurrentValueText();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text && text->size() == 1 && digit((*text)[0])) {
        *n = (*text)[0] - '0';
        return 1;
    }
    if (text && text->size() == 2 && digit((*text)[0]) && digit((*text)[1])) {
        *n = ((*text)[0] - '0') * 10 + ((*text)[1] - '0');
        return 1;
    }
    return ReadLongValue(ep, n);
}

}  // namespace

// count has no initialiser, so a pile declared as a plain local needs this or FillShuffled before
// its first use.
void CardPile::Clear() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

int CardPile::AddCard(int suit, int value) {
    // A negative count is refused as well, since it would index before the array.
    if (count < 0 || count >= kPileCapacity)
        return 0;
    cards[count] = Card{suit, value};
    ++count;
    return 1;
}

int CardPile::TakeCard(int* suit, int* value) {
    if (count <= 0 || count > kPileCapacity)
        return 0;
    --count;
    Card card = cards[count];
    // Keeps the slots from count up at zero. The card is gone even when it was invalid and the
    // result is 0.
    cards[count] = Card{};
    if (suit != nullptr)
        *suit = card.suit;
    if (value != nullptr)
        *value = card.value;
    return card.IsValid() ? 1 : 0;
}

int CardPile::FillShuffled(CardRandom& random) {
    shuffle::Fill(cards, random);
    count = kPileCapacity;
    return 1;
}

std::optional<std::uint64_t> PileCardSet(const CardPile& pile) {
    if (pile.count < 0 || pile.count > kPileCapacity)
        return std::nullopt;
    std::uint64_t set = 0;
    for (int i = 0; i < pile.count; ++i) {
        const Card& card = pile.cards[i];
        // Validity comes first because it keeps CardBit's shift within 0 to 51: the king of spades
        // is 3 * 13 + 13 - 1 = 51. A bit already set means a duplicate.
        if (!card.IsValid() || (set & CardBit(card)) != 0)
            return std::nullopt;
        set |= CardBit(card);
    }
    for (int i = pile.count; i < kPileCapacity; ++i)
        if (pile.cards[i].suit != 0 || pile.cards[i].value != 0)
            return std::nullopt;
    return set;
}

std::string_view SuitName(int suit) {
    return suit >= 0 && suit <= 3 ? kSuitNames[suit] : std::string_view();
}

void WriteCardTags(Endpoint& ep, int suit, int value) {
    if (Card{suit, value}.IsValid()) {
        ep.AddTags(kCardPairs.of[suit][value]);
        return;
    }
    // Suit 7 with value 20 goes out as an empty "TYPE" and "VALUE" 20; ReadCardTags refuses it, as
    // empty text names no suit.
    ep.AddTag("TYPE", SuitName(suit));
    AddLongTag(ep, "VALUE", value);
}

void AddCardTags(Endpoint& ep, std::string_view label, const Card& card) {
    if (card.IsValid()) {
        ep.AddTagThen(label, kCardPairs.of[card.suit][card.value]);
        return;
    }
    ep.AddTag(label);
    WriteCardTags(ep, card.suit, card.value);
}

int ReadCardTags(Endpoint& ep, int* suit, int* value) {
    if (!ep.FindNext("TYPE"))
        return 0;
    const std::optional<std::string_view> type = ep.CurrentValueText();
    const int found = type ? SuitOf(*type) : -1;
    if (found < 0)
        return 0;
    if (!ep.FindNext("VALUE"))
        return 0;
    long n = 0;
    if (!ReadCardValue(ep, &n))
        return 0;
    // The outputs are written only once both tags have been read, so a failure leaves them
    // untouched, though the read position may have moved.
    if (suit != nullptr)
        *suit = found;
    if (value != nullptr)
        *value = static_cast<int>(n);
    return 1;
}

}  // namespace gk
