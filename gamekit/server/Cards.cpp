#include "gamekit/server/Cards.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DeckShuffle.h"

namespace gk {

namespace {

constexpr std::string_view kSuitNames[] = {"DIAMOND", "HEART", "CLUB", "SPADE"};
// "%ld" of the values 1 (ace) to 13 (king).
constexpr std::string_view kValueTexts[] = {"",  "1", "2", "3",  "4",  "5",  "6",
                                            "7", "8", "9", "10", "11", "12", "13"};

// The two tags of each card, composed ahead: [suit][value], the values 1 to 13.
struct CardPairs {
    ComposedPairs of[4][14];
    constexpr CardPairs() {
        for (int suit = 0; suit < 4; ++suit)
            for (int value = 1; value <= 13; ++value)
                of[suit][value] =
                    ComposedPairs{{"TYPE", kSuitNames[suit]}, {"VALUE", kValueTexts[value]}};
    }
};
constexpr CardPairs kCardPairs{};

// A text of up to seven bytes and its length as one number, as LoadUpToEight reads it.
constexpr std::uint64_t NameKey(std::string_view name) {
    std::uint64_t key = std::uint64_t{name.size()} << 56;
    for (std::size_t i = 0; i < name.size(); ++i)
        key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return key;
}

// The suit named exactly by text, or -1. The suit of a dealt card is as good as random, so
// it is picked without a branch on it: the text is read as one number and compared with all
// four names'.
int SuitOf(std::string_view text) {
    const std::size_t n = text.size();
    if (n - 4 > 3)  // the names have four to seven bytes
        return -1;
    std::uint64_t key = 0;
    if constexpr (std::endian::native == std::endian::little)
        key = LoadUpToEight(text.data(), n) | (std::uint64_t{n} << 56);
    else
        key = NameKey(text);
    static constexpr std::uint64_t kKeys[] = {NameKey(kSuitNames[0]), NameKey(kSuitNames[1]),
                                              NameKey(kSuitNames[2]), NameKey(kSuitNames[3])};
    // At most one compare holds: the sum of their suits plus one, less one, is the suit.
    int found = 0;
    for (int s = 0; s < 4; ++s) found += static_cast<int>(key == kKeys[s]) * (s + 1);
    return found - 1;
}

// The value under the read position as ReadLongValue reads it, the one or two digits of a
// card's value read directly.
int ReadCardValue(Endpoint& ep, long* n) {
    const std::optional<std::string_view> text = ep.CurrentValueText();
    if (text && !text->empty() && text->size() <= 2) {
        const auto first = static_cast<unsigned>((*text)[0] - '0');
        const auto last = static_cast<unsigned>(text->back() - '0');
        if (first <= 9 && last <= 9) {
            // One digit or two, without a branch on which (10 to 13 are a third of a deck).
            const unsigned two = static_cast<unsigned>(text->size() - 1);
            *n = first * (1 + 9 * two) + last * two;
            return 1;
        }
    }
    return ReadLongValue(ep, n);
}

}  // namespace

void CardPile::Clear() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

int CardPile::AddCard(int suit, int value) {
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
    cards[count] = Card{};
    if (suit != nullptr)
        *suit = card.suit;
    if (value != nullptr)
        *value = card.value;
    return card.IsValid() ? 1 : 0;
}

int CardPile::FillShuffled(CardRandom& random) {
    if (shuffle::HasDeposit())
        shuffle::FillByDeposit(cards, random);
    else
        shuffle::FillPortable(cards, random);
    count = kPileCapacity;
    return 1;
}

std::optional<std::uint64_t> PileCardSet(const CardPile& pile) {
    if (pile.count < 0 || pile.count > kPileCapacity)
        return std::nullopt;
    std::uint64_t set = 0;
    for (int i = 0; i < pile.count; ++i) {
        const Card& card = pile.cards[i];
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
    if (suit >= 0 && suit <= 3 && value >= 1 && value <= 13) {
        ep.AddTags(kCardPairs.of[suit][value]);
        return;
    }
    ep.AddTag("TYPE", SuitName(suit));
    // A card's own values are written from their texts, anything else as "%ld" writes it.
    if (value >= 1 && value <= 13)
        ep.AddTag("VALUE", kValueTexts[value]);
    else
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
    if (suit != nullptr)
        *suit = found;
    if (value != nullptr)
        *value = static_cast<int>(n);
    return 1;
}

}  // namespace gk
