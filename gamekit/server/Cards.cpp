#include "gamekit/server/Cards.h"

#include <cstring>
#include <optional>
#include <string>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"

namespace gk {

namespace {

constexpr std::string_view kSuitNames[] = {"DIAMOND", "HEART", "CLUB", "SPADE"};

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

namespace {

// For each byte value: how many bits are set, and where its k-th set bit is. A table, since
// std::popcount is a library call on targets built without the popcount instruction.
struct ByteBits {
    std::uint8_t count[256] = {};
    std::uint8_t nth[256][8] = {};
    constexpr ByteBits() {
        for (int byte = 0; byte < 256; ++byte) {
            int n = 0;
            for (int bit = 0; bit < 8; ++bit)
                if ((byte >> bit & 1) != 0)
                    nth[byte][n++] = static_cast<std::uint8_t>(bit);
            count[byte] = static_cast<std::uint8_t>(n);
        }
    }
};
constexpr ByteBits kByteBits;

// Position of the k-th (from 0) set bit of mask; mask has more than k bits set.
int NthSetBit(std::uint64_t mask, int k) {
    for (int base = 0;; base += 8, mask >>= 8) {
        const auto byte = static_cast<std::uint8_t>(mask);
        const int inByte = kByteBits.count[byte];
        if (k < inByte)
            return base + kByteBits.nth[byte][k];
        k -= inByte;
    }
}

}  // namespace

int CardPile::FillShuffled(CardRandom& random) {
    // The ordered deck is diamonds, hearts, clubs, spades, each ace to king; each pick takes
    // the k-th card still remaining in that order. A bit per remaining position stands in
    // for the list the cards are removed from.
    std::uint64_t remainingSet = (std::uint64_t{1} << kPileCapacity) - 1;
    int remaining = kPileCapacity;
    for (int slot = kPileCapacity - 1; remaining > 0; --slot, --remaining) {
        int k = random.Next() % remaining;
        int position = NthSetBit(remainingSet, k);
        remainingSet &= ~(std::uint64_t{1} << position);
        cards[slot] = Card{position / 13, position % 13 + 1};
    }
    count = kPileCapacity;
    return 1;
}

std::string_view SuitName(int suit) {
    return suit >= 0 && suit <= 3 ? kSuitNames[suit] : std::string_view();
}

void WriteCardTags(Endpoint& ep, int suit, int value) {
    ep.AddTag("TYPE", SuitName(suit));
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
    for (int s = 0; s < 4 && type; ++s)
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
