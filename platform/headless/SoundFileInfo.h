// Playing lengths read from the sound files themselves, for a backend that only pretends
// to play. Files that are damaged or cut short give none, or the length of what is there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace plat {

// RIFF/WAVE: the data chunk's size over the format's byte rate; none when it is no wave.
std::optional<std::uint32_t> WaveLengthMs(std::span<const std::uint8_t> file);

// Standard MIDI file (formats 0 and 1): the time of the last track's end, following the
// tempo changes, or SMPTE time; none when the header is not one.
std::optional<std::uint32_t> MidiLengthMs(std::span<const std::uint8_t> file);

}  // namespace plat
