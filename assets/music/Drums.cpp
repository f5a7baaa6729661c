#include "assets/music/Parts.h"

namespace music {

namespace {

// General MIDI percussion keys.
constexpr int kKick = 36, kSnare = 38, kSideStick = 37, kPedalHat = 44, kRide = 51, kCrash = 49;

void Hit(Track& t, int bar, double beat, int key, int velocity) {
    t.Note(TickAt(bar, beat), Ticks(0.15), kDrumChannel, key, velocity);
}

}  // namespace

// Brushes-and-ride time: the ride's "ding, ding-a", the hi-hat's foot on two and four, a
// feathered bass drum, ghost notes on the snare and a fill into every eighth bar.
void WriteDrums(Track& track, Rng& rng) {
    for (int bar = 0; bar < kBars; ++bar) {
        int level = SectionVelocity(bar);
        bool fill = bar % 8 == 7;
        if (bar % 8 == 0) {
            Hit(track, bar, 0, kCrash, level - 18);
            Hit(track, bar, 0, kKick, level - 20);
        }
        constexpr double kRidePattern[] = {0, 1, 1 + kAnd, 2, 3, 3 + kAnd};
        constexpr int kRideAccent[] = {6, 0, -12, 4, 0, -12};
        for (int i = 0; i < 6; ++i) {
            if (fill && kRidePattern[i] >= 3)
                break;
            Hit(track, bar, kRidePattern[i], kRide, level - 14 + kRideAccent[i] + rng.Jitter(4));
        }
        Hit(track, bar, 1, kPedalHat, level - 22);
        Hit(track, bar, 3, kPedalHat, level - 22);
        // Feathered: felt more than heard, and not under the accent of a section's start.
        for (int beat = bar % 8 == 0 ? 1 : 0; beat < 4; ++beat)
            Hit(track, bar, beat, kKick, level - 50 + rng.Jitter(3));
        if (SectionOf(bar) == 'B')
            Hit(track, bar, 3, kSideStick, level - 30);
        // Ghost notes leave the fill's triplets to themselves.
        for (int beat = 0; beat < (fill ? 2 : 4); ++beat)
            if (rng.Chance(22))
                Hit(track, bar, beat + kAnd, kSnare, level - 48 + rng.Jitter(4));
        if (fill)
            // Triplets rising into the next bar.
            for (int k = 0; k < 6; ++k) Hit(track, bar, 2 + k / 3.0, kSnare, level - 40 + 6 * k);
    }
}

}  // namespace music
