#include "gamekit/server/Cards.h"

#include <bit>
#include <cstdint>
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

// For each byte value, where its k-th set bit is.
struct ByteBits {
    std::uint8_t nth[256][8] = {};
    constexpr ByteBits() {
        for (int byte = 0; byte < 256; ++byte) {
            int n = 0;
            for (int bit = 0; bit < 8; ++bit)
                if ((byte >> bit & 1) != 0)
                    nth[byte][n++] = static_cast<std::uint8_t>(bit);
        }
    }
};
constexpr ByteBits kByteBits;

constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The set of cards not yet picked, in deck order: a bit per card, and how many bits each
// byte of the set holds (one count per byte of `counts`).
struct Remaining {
    std::uint64_t set = (std::uint64_t{1} << kPileCapacity) - 1;
    std::uint64_t counts = 0;
    constexpr Remaining() {
        for (int i = 0; i < kPileCapacity; ++i) counts += std::uint64_t{1} << (i / 8 * 8);
    }

    // Takes out the k-th (from 0) remaining card and returns its place in the deck. Without
    // a loop: the counts summed up to each byte (one multiply; at most 52, so no byte
    // overflows) find the byte whose running count first passes k, and a table the bit.
    int Take(int k) {
        const std::uint64_t upTo = counts * kEachByte;  // byte i: the cards in bytes 0..i
        // Bit 7 of byte i is set where upTo's byte i > k (both below 128: no borrow between
        // bytes).
        const std::uint64_t passed =
            ((upTo | (kEachByte << 7)) - kEachByte * static_cast<std::uint64_t>(k + 1)) &
            (kEachByte << 7);
        const int byte = std::countr_zero(passed) / 8;
        const int before = byte == 0 ? 0 : static_cast<int>(upTo >> (8 * byte - 8) & 0xFF);
        const auto bits = static_cast<std::uint8_t>(set >> (8 * byte));
        const int position = 8 * byte + kByteBits.nth[bits][k - before];
        set &= ~(std::uint64_t{1} << position);
        counts -= std::uint64_t{1} << (8 * byte);
        return position;
    }
};

// n % d for the generator's numbers (below 2^15) and a deck's counts (1..52) by a multiply:
// with m = floor(2^32 / d) + 1, n * m / 2^32 is n / d plus less than 1/d, so its whole part
// is the quotient. A division per card would cost more than the rest of the pick.
struct Reciprocals {
    std::uint64_t of[kPileCapacity + 1] = {};
    constexpr Reciprocals() {
        for (std::uint64_t d = 1; d <= kPileCapacity; ++d) of[d] = (std::uint64_t{1} << 32) / d + 1;
    }
};
constexpr Reciprocals kReciprocals;

int SmallModulo(int n, int d) {
    const auto quotient =
        static_cast<int>(static_cast<std::uint64_t>(n) * kReciprocals.of[d] >> 32);
    return n - quotient * d;
}

}  // namespace

int CardPile::FillShuffled(CardRandom& random) {
    // The ordered deck is diamonds, hearts, clubs, spades, each ace to king; each pick takes
    // the k-th card still remaining in that order.
    Remaining left;
    for (int slot = kPileCapacity - 1, remaining = kPileCapacity; remaining > 0;
         --slot, --remaining) {
        const int position = left.Take(SmallModulo(random.Next(), remaining));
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
