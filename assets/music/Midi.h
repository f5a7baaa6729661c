// Standard MIDI files (type 1): tracks of timed events, written with running delta times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

class Track {
  public:
    explicit Track(std::string name) : name_(std::move(name)) {}

    void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    void Program(std::uint32_t tick, int channel, int program);
    void Control(std::uint32_t tick, int channel, int controller, int value);
    // Microseconds per quarter note from 60 000 000 / bpm.
    void Tempo(std::uint32_t tick, double bpm);
    void TimeSignature(std::uint32_t tick, int numerator, int denominatorPower);

    // The track chunk, with its end at the given tick.
    std::vector<std::uint8_t> Encode(std::uint32_t endTick) const;

  private:
    struct Event {
        std::uint32_t tick;
        int order;  // note-offs first at the same tick, so a repeated key sounds again
        std::uint32_t sequence;
        std::vector<std::uint8_t> bytes;
    };
    void Add(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes);

    std::string name_;
    std::vector<Event> events_;
};

// A type 1 file: the header with the division, then the tracks (the first carries tempo).
std::vector<std::uint8_t> EncodeSmf(const std::vector<Track>& tracks, int ticksPerQuarter,
                                    std::uint32_t endTick);

}  // namespace music
