// The lounge tune's harmony: the chord of every half bar in a 32-bar AABA chorus, and the
// chord tones and scale a part may use over it. Pitches are relative to the tonic.
#pragma once

#include <array>
#include <vector>

namespace music {

enum class Quality { kMaj7, kMin7, kDom7, kMin6, kHalfDim };

struct Chord {
    int root;  // semitones above the tonic
    Quality quality;
};

inline constexpr int kBarsPerChorus = 32;
inline constexpr int kChoruses = 2;
inline constexpr int kBars = kBarsPerChorus * kChoruses;

// The chord sounding at (bar, beat) of the piece; beat 0..3.
Chord ChordAt(int bar, int beat);
// Whether a new chord starts on this beat.
bool ChordStarts(int bar, int beat);
// 'A' or 'B': the section of the chorus the bar lies in.
char SectionOf(int bar);

// Intervals above the root.
std::vector<int> ChordTones(Quality q);
std::vector<int> ScaleOf(Quality q);
// A rootless voicing (third, fifth or thirteenth, seventh, ninth).
std::array<int, 4> Voicing(Quality q);

// The nearest pitch to the target whose pitch class is root + one of the intervals; the
// lower one on a tie.
int Nearest(int target, int rootPitch, const std::vector<int>& intervals);

}  // namespace music
