#include "gamekit/server/Cards.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gamekit/messaging/Endpoint.h"

namespace gk {

namespace {

constexpr std::string_view kSuitNames[] = {"DIAMOND", "HEART", "CLUB", "SPADE"};

// "%ld": leading blanks and a sign allowed, text after the number ignored. A text that starts
// with a digit or "-" and a digit is read by from_chars exactly as strtol (and so "%ld") reads
// it, unless it overflows; every other text takes the scanf path for its own rules.
bool ParseLong(const std::string& text, long* out) {
    const char* p = text.c_str();
    const char* digits = *p == '-' ? p + 1 : p;
    if (*digits >= '0' && *digits <= '9') {
        long value = 0;
        const std::from_chars_result r = std::from_chars(p, text.c_str() + text.size(), value);
        if (r.ec == std::errc()) {
            *out = value;
            return true;
        }
    }
    return std::sscanf(p, "%ld", out) == 1;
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

namespace {

// Position of the k-th (from 0) set bit of mask; mask has more than k bits set.
int NthSetBit(std::uint64_t mask, int k) {
    int base = 0;
    for (int inByte = std::popcount(mask & 0xFF); k >= inByte;
         inByte = std::popcount(mask & 0xFF)) {
        k -= inByte;
        mask >>= 8;
        base += 8;
    }
    for (;; mask >>= 1, ++base) {
        if ((mask & 1) != 0 && k-- == 0)
            return base;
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
    ep.AddTag("TYPE");
    ep.SetTagValue(SuitName(suit));
    ep.AddTag("VALUE");
    WriteLongValue(ep, value);
}

int ReadCardTags(Endpoint& ep, int* suit, int* value) {
    if (!ep.FindNext("TYPE"))
        return 0;
    const std::string* type = ep.CurrentValue();
    int found = -1;
    for (int s = 0; s < 4 && type != nullptr; ++s)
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

void WriteLongValue(Endpoint& ep, long n) {
    char text[24];  // "%ld"
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, n);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

int ReadLongValue(Endpoint& ep, long* n) {
    const std::string* text = ep.CurrentValue();
    if (text == nullptr || n == nullptr)
        return 0;
    return ParseLong(*text, n) ? 1 : 0;
}

}  // namespace gk
