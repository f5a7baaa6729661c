// Caribbean Stud numbers its cards 0..51: value (n mod 13) + 2, from 2 up to 14 (the ace),
// and suit n div 13.
#pragma once

#include <cstdint>
#include <span>

namespace cs {

inline constexpr int kDeckSize = 52;
inline constexpr int kHandSize = 5;
inline constexpr std::int32_t kJack = 11;
inline constexpr std::int32_t kQueen = 12;
inline constexpr std::int32_t kKing = 13;
inline constexpr std::int32_t kAce = 14;
inline constexpr std::int32_t kAceLow = 1;  // the ace of the five-high straight

constexpr bool IsCardNumber(int n) {
    return n >= 0 && n < kDeckSize;
}
constexpr std::int32_t CardValue(std::int32_t n) {
    return n % 13 + 2;
}
constexpr std::int32_t CardSuit(std::int32_t n) {
    return n / 13;
}

// Splits five card numbers into their suits and values, in dealt order.
inline void SplitHand(std::span<const std::int32_t, kHandSize> numbers,
                      std::int32_t (&suits)[kHandSize], std::int32_t (&values)[kHandSize]) {
    for (int i = 0; i < kHandSize; ++i) {
        suits[i] = CardSuit(numbers[i]);
        values[i] = CardValue(numbers[i]);
    }
}

}  // namespace cs
