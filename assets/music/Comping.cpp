/*
 * Writes the chordal accompaniment, stepping through the piece in half bars. A chord that holds
 * for the bar gets one rhythm from kWhole, and a bar with two chords gets one from kHalf for each.
 * Each voicing is chosen by its distance from the previous one, carried along in last, so chords
 * must be handled in playing order.
 */
#include <array>
#include <cstdlib>

#include "assets/music/Parts.h"

namespace music {

namespace {

// Both fields are in beats, with beat counted from the start of the chord, not of the bar.
struct Hit {
    double beat;
    double length;
};

// Rhythms for a chord of four beats and of two; the off-beats are swung.
const std::vector<std::vector<Hit>> kWhole = {
    {{0, 1.6}},
    {{0, 0.9}, {1 + kAnd, 1.2}},  // the Charleston
    {{kAnd, 1.2}, {2 + kAnd, 1.0}},
    {{0, 0.6}, {2, 0.6}, {3 + kAnd, 0.3}},
    {{1 + kAnd, 0.9}, {3, 0.6}},
};
const std::vector<std::vector<Hit>> kHalf = {
    {{0, 0.9}},
    {{kAnd, 1.0}},
    {{0, 0.5}, {1 + kAnd, 0.3}},
};

// The voicing's octave that moves least from the last one.
std::array<int, 4> Voice(int rootPitch, Quality q, const std::array<int, 4>& last) {
    std::array<int, 4> intervals = Voicing(q);
    std::array<int, 4> best{};
    int bestMove = 1 << 30;
    // Voicings span at most 11 semitones, so the lowest note may lie anywhere from 55 to 66. Those
    // twelve pitches cover every pitch class, so one octave fits as long as these five shifts
    // reach it.
    for (int shift = -24; shift <= 24; shift += 12) {
        std::array<int, 4> v{};
        int move = 0;
        for (int i = 0; i < 4; ++i) {
            v[static_cast<std::size_t>(i)] =
                rootPitch + intervals[static_cast<std::size_t>(i)] + shift;
            move += std::abs(v[static_cast<std::size_t>(i)] - last[static_cast<std::size_t>(i)]);
        }
        // Keep the chord between G3 and F5.
        if (v[0] < 55 || v[3] > 77)
            continue;
        if (move < bestMove) {
            bestMove = move;
            best = v;
        }
    }
    return best;
}

}  // namespace

void WriteComping(Track& track, const Tune& tune, Rng& rng) {
    std::array<int, 4> last = {tune.tonic - 1, tune.tonic + 3, tune.tonic + 7, tune.tonic + 10};
    for (int bar = 0; bar < kBars; ++bar)
        for (int beat = 0; beat < 4; beat += 2) {
            // A chord that holds for the bar was already written in full at beat 0.
            if (beat == 2 && !ChordStarts(bar, 2))
                continue;
            Chord c = ChordAt(bar, beat);
            bool whole = beat == 0 && !ChordStarts(bar, 2);
            const auto& bank = whole ? kWhole : kHalf;
            // The second chorus comps busier.
            int choice = rng.Below(static_cast<int>(bank.size()));
            // Each bank's last rhythm is kept for the second chorus; the first replaces it with
            // rhythm 0, which therefore comes up twice as often.
            if (bar < kBarsPerChorus && choice == static_cast<int>(bank.size()) - 1)
                choice = 0;
            last = Voice(tune.tonic + c.root, c.quality, last);
            for (const Hit& h : bank[static_cast<std::size_t>(choice)]) {
                int velocity = SectionVelocity(bar) - 14 + rng.Jitter(5);
                for (std::size_t i = 0; i < 4; ++i)
                    track.Note(TickAt(bar, beat + h.beat), Ticks(h.length), kCompChannel, last[i],
                               velocity - (i == 3 ? 0 : 4));
            }
        }
}

}  // namespace music
