#include "gamekit/server/DeckShuffle.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GK_HAVE_DEPOSIT 1
#endif

namespace gk::shuffle {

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

// The ordered deck by place: what each position of the remaining-set stands for.
struct OrderedDeck {
    Card at[kPileCapacity] = {};
    constexpr OrderedDeck() {
        for (int i = 0; i < kPileCapacity; ++i) at[i] = Card{i / 13, i % 13 + 1};
    }
};
constexpr OrderedDeck kOrderedDeck;

}  // namespace

void FillPortable(Card (&cards)[kPileCapacity], CardRandom& random) {
    Remaining left;
    for (int slot = kPileCapacity - 1, remaining = kPileCapacity; remaining > 0;
         --slot, --remaining)
        cards[slot] = kOrderedDeck.at[left.Take(SmallModulo(random.Next(), remaining))];
}

#if defined(GK_HAVE_DEPOSIT)

bool HasDeposit() {
    return __builtin_cpu_supports("bmi2") != 0;
}

// Depositing the single bit 1 << k into the set of remaining cards lands on the k-th of
// them: the whole pick is one instruction. The picks are written out one by one, so each
// one's count of cards left, and so its reciprocal, is a constant.
namespace {

template <int kLeft>
[[gnu::target("bmi2"), gnu::always_inline]] inline void PickByDeposit(Card (&cards)[kPileCapacity],
                                                                      CardRandom& random,
                                                                      unsigned long long& left) {
    const int k = SmallModulo(random.Next(), kLeft);
    const unsigned long long picked = _pdep_u64(1ULL << k, left);
    left ^= picked;
    // One bit is set: no count of zeros for an empty word is needed.
    cards[kLeft - 1] = kOrderedDeck.at[__builtin_ctzll(picked)];
}

template <std::size_t... kPick>
[[gnu::target("bmi2")]] void FillByDepositFrom(Card (&cards)[kPileCapacity], CardRandom& random,
                                               std::index_sequence<kPick...> /*picks*/) {
    unsigned long long left = (std::uint64_t{1} << kPileCapacity) - 1;
    (PickByDeposit<kPileCapacity - static_cast<int>(kPick)>(cards, random, left), ...);
}

}  // namespace

[[gnu::target("bmi2")]] void FillByDeposit(Card (&cards)[kPileCapacity], CardRandom& random) {
    FillByDepositFrom(cards, random, std::make_index_sequence<kPileCapacity>{});
}

#else

bool HasDeposit() {
    return false;
}

void FillByDeposit(Card (&cards)[kPileCapacity], CardRandom& random) {
    FillPortable(cards, random);
}

#endif

namespace {

using FillFunction = void (*)(Card (&)[kPileCapacity], CardRandom&);

// The shortest of a few timings of a batch of decks, on a generator of its own.
std::chrono::nanoseconds BestTime(FillFunction fill) {
    constexpr int kBatches = 5;
    constexpr int kDecks = 64;
    CardRandom random(1);
    Card cards[kPileCapacity];
    auto best = std::chrono::nanoseconds::max();
    for (int batch = 0; batch < kBatches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int deck = 0; deck < kDecks; ++deck) fill(cards, random);
        best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - start));
    }
    return best;
}

bool TimeBothWays() {
    return HasDeposit() && BestTime(FillByDeposit) < BestTime(FillPortable);
}

}  // namespace

bool DepositIsFaster() {
    static const bool faster = TimeBothWays();
    return faster;
}

void Fill(Card (&cards)[kPileCapacity], CardRandom& random) {
    if (DepositIsFaster())
        FillByDeposit(cards, random);
    else
        FillPortable(cards, random);
}

}  // namespace gk::shuffle
