/*
 * Answers the parts' questions about harmony from two fixed eight-bar tables. A bar number is
 * folded into its chorus, SectionOf selects the table, and ChordAt or ChordStarts reads the bar's
 * two halves. The interval functions then describe a chord quality relative to its root, and
 * Nearest turns such intervals into an actual pitch close to a wanted one. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "assets/music/Harmony.h"

#include <cstdlib>

namespace music {

namespace {

using Q = Quality;
// Each bar as the chord of its first and of its second half.
struct Bar {
    // Two equal halves mean one chord held for the whole bar; ChordStarts depends on this.
    Chord first;
    Chord second;
};

// Imaj7 VI7 | IIm7 V7 turnarounds round the tonic.
constexpr Bar kSectionA[8] = {
    {{0, Q::kMaj7}, {0, Q::kMaj7}}, {{9, Q::kDom7}, {9, Q::kDom7}}, {{2, Q::kMin7}, {2, Q::kMin7}},
    {{7, Q::kDom7}, {7, Q::kDom7}}, {{4, Q::kMin7}, {9, Q::kDom7}}, {{2, Q::kMin7}, {7, Q::kDom7}},
    {{0, Q::kMaj7}, {9, Q::kDom7}}, {{2, Q::kMin7}, {7, Q::kDom7}},
};
// The bridge goes to the subdominant, darkens it to minor and comes home by the circle.
constexpr Bar kSectionB[8] = {
    {{7, Q::kMin7}, {7, Q::kMin7}},  {{0, Q::kDom7}, {0, Q::kDom7}}, {{5, Q::kMaj7}, {5, Q::kMaj7}},
    {{5, Q::kMin6}, {10, Q::kDom7}}, {{4, Q::kMin7}, {4, Q::kMin7}}, {{9, Q::kDom7}, {9, Q::kDom7}},
    {{2, Q::kMin7}, {2, Q::kMin7}},  {{7, Q::kDom7}, {7, Q::kDom7}},
};

const Bar& BarAt(int bar) {
    int inChorus = bar % kBarsPerChorus;
    return (SectionOf(bar) == 'B' ? kSectionB : kSectionA)[inChorus % 8];
}

int PitchClass(int p) {
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // reduction: -3 becomes 9.
    return ((p % 12) + 12) % 12;
}

}  // namespace

char SectionOf(int bar) {
    // Sections are eight bars long, and index 2, bars 16 to 23 of a chorus, is the bridge.
    return (bar % kBarsPerChorus) / 8 == 2 ? 'B' : 'A';
}

Chord ChordAt(int bar, int beat) {
    const Bar& b = BarAt(bar);
    return beat < 2 ? b.first : b.second;
}

bool ChordStarts(int bar, int beat) {
    if (beat == 0)
        return true;
    if (beat != 2)
        return false;
    const Bar& b = BarAt(bar);
    return b.first.root != b.second.root || b.first.quality != b.second.quality;
}

std::vector<int> ChordTones(Quality q) {
    switch (q) {
        case Q::kMaj7:
            return {0, 4, 7, 11};
        case Q::kMin7:
            return {0, 3, 7, 10};
        case Q::kDom7:
            return {0, 4, 7, 10};
        case Q::kMin6:
            return {0, 3, 7, 9};
        case Q::kHalfDim:
            return {0, 3, 6, 10};
    }
    return {0, 4, 7};
}

std::vector<int> ScaleOf(Quality q) {
    switch (q) {
        case Q::kMaj7:
            return {0, 2, 4, 7, 9, 11};  // no fourth against the major third
        case Q::kMin7:
            return {0, 2, 3, 5, 7, 9, 10};
        case Q::kDom7:
            return {0, 2, 4, 7, 9, 10};
        case Q::kMin6:
            return {0, 2, 3, 5, 7, 9, 11};
        case Q::kHalfDim:
            return {0, 1, 3, 5, 6, 8, 10};
    }
    return {0, 2, 4, 5, 7, 9, 11};
}

// Intervals ascend, so the first is the lowest note and the last the highest; Voice's range check
// in the comping relies on that. 14 is the ninth, an octave above 2.
std::array<int, 4> Voicing(Quality q) {
    switch (q) {
        case Q::kMaj7:
            return {4, 7, 11, 14};
        case Q::kMin7:
            return {3, 7, 10, 14};
        case Q::kDom7:
            return {4, 9, 10, 14};
        case Q::kMin6:
            return {3, 7, 9, 14};
        case Q::kHalfDim:
            return {3, 6, 10, 12};
    }
    return {4, 7, 11, 14};
}

int Nearest(int target, int rootPitch, const std::vector<int>& intervals) {
    int best = target, bestDistance = 1000;
    // Distances grow from 0 and the lower candidate is tried first, so the strict comparison keeps
    // it on a tie. With target 60, root 65 and interval 0, the result is 65, five away, not 53,
    // seven away. An empty interval list returns the target unchanged.
    for (int d = 0; d <= 12; ++d)
        for (int candidate : {target - d, target + d})
            for (int i : intervals)
                if (PitchClass(candidate - rootPitch) == PitchClass(i) &&
                    std::abs(candidate - target) < bestDistance) {
                    best = candidate;
                    bestDistance = std::abs(candidate - target);
                }
    return best;
}

}  // namespace music
