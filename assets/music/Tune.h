// A lounge-jazz piece for a table's background music: a 64-bar AABA tune with melody,
// comping, walking bass and brushed drums, composed from a fixed seed so every build writes
// the same file. The tunes differ in key, tempo, seed and instruments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

struct Tune {
    std::string title;
    int tonic;  // MIDI pitch of the key's tonic near middle C (65 = F)
    double bpm;
    std::uint32_t seed;
    int leadProgram;  // General MIDI program numbers, 0-based
    int compProgram;
    int bassProgram;
};

// The whole type 1 file; it ends at the last bar's end, on a turnaround into bar 1.
std::vector<std::uint8_t> Compose(const Tune& tune);

}  // namespace music
