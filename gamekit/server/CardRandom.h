// The module's one pseudo-random source: a 32-bit linear congruential generator whose
// results are 15 bits. Shuffles and cosmetic jitter draw from the same sequence.
#pragma once

#include <cstdint>

namespace gk {

class CardRandom {
  public:
    explicit CardRandom(std::uint32_t seed = 0) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    // The next number 0..32767.
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_;
};

// The start-up seed: milliseconds since system start times the calendar time in seconds,
// modulo 2^32.
inline std::uint32_t CardRandomSeed(std::uint32_t tickCount, std::int64_t unixSeconds) {
    return tickCount * static_cast<std::uint32_t>(unixSeconds);
}

}  // namespace gk
