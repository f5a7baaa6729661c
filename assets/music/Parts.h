// What the parts of a tune share: the time grid with its swing and a fixed random source.
#pragma once

#include <cstdint>

#include "assets/music/Harmony.h"
#include "assets/music/Midi.h"
#include "assets/music/Tune.h"

namespace music {

inline constexpr int kTicksPerQuarter = 480;
inline constexpr std::uint32_t kBarTicks = 4 * kTicksPerQuarter;

// Beats in a bar as fractions; swung off-beats are written as 2/3 of a beat.
inline std::uint32_t TickAt(int bar, double beat) {
    return static_cast<std::uint32_t>(bar) * kBarTicks +
           static_cast<std::uint32_t>(beat * kTicksPerQuarter + 0.5);
}
inline std::uint32_t Ticks(double beats) {
    return static_cast<std::uint32_t>(beats * kTicksPerQuarter + 0.5);
}
inline constexpr double kAnd = 2.0 / 3.0;  // the swung "and" after a beat

// xorshift: the same numbers on every compiler (the standard distributions are not).
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    // -spread .. +spread
    int Jitter(int spread) { return Below(2 * spread + 1) - spread; }

  private:
    std::uint32_t state_;
};

// Loudness of the bar's section: the bridge swells, the last A of the piece settles.
int SectionVelocity(int bar);

// GM channels of the parts.
inline constexpr int kLeadChannel = 0;
inline constexpr int kCompChannel = 1;
inline constexpr int kBassChannel = 2;
inline constexpr int kDrumChannel = 9;

void WriteMelody(Track& track, const Tune& tune, Rng& rng);
void WriteComping(Track& track, const Tune& tune, Rng& rng);
void WriteBass(Track& track, const Tune& tune, Rng& rng);
void WriteDrums(Track& track, Rng& rng);

}  // namespace music
