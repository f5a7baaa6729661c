#include "gamekit/server/Cards.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DeckShuffle.h"

namespace gk {

namespace {

constexpr std::string_view kSuitNames[] = {"DIAMOND", "HEART", "CLUB", "SPADE"};
// "%ld" of the values 1 (ace) to 13 (king).
constexpr std::string_view kValueTexts[] = {"",  "1", "2", "3",  "4",  "5",  "6",
                                            "7", "8", "9", "10", "11", "12", "13"};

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

std::string_view SuitName(int suit) {
    return suit >= 0 && suit <= 3 ? kSuitNames[suit] : std::string_view();
}

void WriteCardTags(Endpoint& ep, int suit, int value) {
    ep.AddTag("TYPE", SuitName(suit));
    // A card's own values are written from their texts, anything else as "%ld" writes it.
    if (value >= 1 && value <= 13)
        ep.AddTag("VALUE", kValueTexts[value]);
    else
        AddLongTag(ep, "VALUE", value);
}

void AddCardTags(Endpoint& ep, std::string_view label, const Card& card) {
    ep.AddTag(label);
    WriteCardTags(ep, card.suit, card.value);
}

int ReadCardTags(Endpoint& ep, int* suit, int* value) {
    if (!ep.FindNext("TYPE"))
        return 0;
    const std::optional<std::string_view> type = ep.CurrentValueText();
    int found = -1;
    for (int s = 0; s < 4 && type && found < 0; ++s)
        if (*type == kSuitNames[s])
            found = s;
    if (found < 0)
        return 0;
    if (!ep.FindNext("VALUE"))
        return 0;
    long n = 0;
    if (!ReadLongValue(ep, &n))
        return 0;
    if (suit != nullptr)
        *suit = found;
    if (value != nullptr)
        *value = static_cast<int>(n);
    return 1;
}

}  // namespace gk
