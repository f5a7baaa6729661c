#include "gamekit/server/Cards.h"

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

int CardPile::FillShuffled(CardRandom& random) {
    // The ordered deck: diamonds, hearts, clubs, spades, each ace to king. Picking the
    // k-th remaining card and closing the gap keeps the remaining order.
    Card ordered[kPileCapacity];
    for (int v = 1; v <= 13; ++v)
        for (int s = 0; s < 4; ++s) ordered[s * 13 + v - 1] = Card{s, v};
    int remaining = kPileCapacity;
    for (int slot = kPileCapacity - 1; remaining > 0; --slot, --remaining) {
        int k = random.Next() % remaining;
        cards[slot] = ordered[k];
        std::memmove(&ordered[k], &ordered[k + 1],
                     sizeof(Card) * static_cast<std::size_t>(remaining - k - 1));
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
