#include <cstdlib>

#include "assets/music/Parts.h"

namespace music {

namespace {

constexpr int kLow = 31, kHigh = 50;  // G1 .. D3

int InRange(int pitch) {
    while (pitch < kLow) pitch += 12;
    while (pitch > kHigh) pitch -= 12;
    return pitch;
}

// The chord's root in the octave nearest the last note.
int RootNear(int rootPitch, int last) {
    int p = InRange(Nearest(last, rootPitch, {0}));
    return p;
}

}  // namespace

// A walking line: the root on each chord's first beat, chord tones and steps between, and
// a half-step or fifth leading into the next chord.
void WriteBass(Track& track, const Tune& tune, Rng& rng) {
    const int tonic = tune.tonic - 24;
    int last = InRange(tonic);
    for (int bar = 0; bar < kBars; ++bar)
        for (int beat = 0; beat < 4; ++beat) {
            Chord c = ChordAt(bar, beat);
            int rootPitch = tonic + c.root;
            int nextBar = beat == 3 ? (bar + 1) % kBars : bar;
            int nextBeat = (beat + 1) % 4;
            Chord next = ChordAt(nextBar, nextBeat);
            bool changeNext = ChordStarts(nextBar, nextBeat);
            int note;
            if (ChordStarts(bar, beat)) {
                note = RootNear(rootPitch, last);
            } else if (changeNext) {
                int target = RootNear(tonic + next.root, last);
                note = rng.Chance(65) ? target + (target > last ? -1 : 1)
                                      : InRange(Nearest(target + 7, tonic + next.root, {7}));
            } else {
                std::vector<int> tones =
                    rng.Chance(60) ? ChordTones(c.quality) : ScaleOf(c.quality);
                int step = rng.Chance(50) ? 3 : -3;
                if (last + step > kHigh - 2 || last + step < kLow + 2)
                    step = -step;
                note = Nearest(last + step, rootPitch, tones);
                if (note == last)
                    note = Nearest(last + 2 * step, rootPitch, tones);
            }
            note = InRange(note);
            int velocity = SectionVelocity(bar) +
                           (beat == 0   ? 12
                            : beat == 2 ? 6
                                        : 0) +
                           rng.Jitter(4);
            // Now and then a swung ghost note leads into the next beat.
            if (beat == 3 && rng.Chance(12)) {
                track.Note(TickAt(bar, beat), Ticks(0.6), kBassChannel, note, velocity);
                track.Note(TickAt(bar, beat + kAnd), Ticks(0.3), kBassChannel, note, velocity - 25);
            } else {
                track.Note(TickAt(bar, beat), Ticks(0.88), kBassChannel, note, velocity);
            }
            last = note;
        }
}

}  // namespace music
