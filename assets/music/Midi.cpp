/*
 * Collects timed MIDI events in tracks and serialises them as a type 1 file. The Track methods
 * only store finished message bytes with an absolute tick, so events may be added in any order.
 * Encode then sorts them, converts ticks to delta times and wraps the result in a chunk, which
 * EncodeSmf appends after the header.
 */
#include "assets/music/Midi.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Data bytes must keep their top bit clear, so out-of-range values are pinned: 130 becomes 127.
std::uint8_t Byte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 127));
}

void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Seven-bit groups are gathered lowest first and written highest first, with the top bit set
    // on all but the last. 200 becomes 0x81 0x48, and 0 still yields one byte. Five groups hold
    // any 32-bit value.
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void Track::Add(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes) {
    events_.push_back({tick, order, static_cast<std::uint32_t>(events_.size()), std::move(bytes)});
}

void Track::Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    auto status = static_cast<std::uint8_t>(channel & 0x0F);
    // A note-on with velocity 0 counts as a note-off, hence the minimum of 1.
    Add(tick, 1,
        {static_cast<std::uint8_t>(0x90 | status), Byte(key), Byte(std::max(velocity, 1))});
    // At least one tick long: with equal ticks the release would sort before its own note-on and
    // leave the key sounding.
    Add(tick + std::max<std::uint32_t>(length, 1), 0,
        {static_cast<std::uint8_t>(0x80 | status), Byte(key), 0});
}

void Track::Program(std::uint32_t tick, int channel, int program) {
    Add(tick, 1, {static_cast<std::uint8_t>(0xC0 | (channel & 0x0F)), Byte(program)});
}

void Track::Control(std::uint32_t tick, int channel, int controller, int value) {
    Add(tick, 1,
        {static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), Byte(controller), Byte(value)});
}

void Track::Tempo(std::uint32_t tick, double bpm) {
    // The value is written in three bytes, so bpm must stay above about 3.6. 112 bpm gives 535714.
    auto us = static_cast<std::uint32_t>(std::lround(60000000.0 / bpm));
    Add(tick, 1,
        {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
         static_cast<std::uint8_t>(us)});
}

void Track::TimeSignature(std::uint32_t tick, int numerator, int denominatorPower) {
    Add(tick, 1, {0xFF, 0x58, 0x04, Byte(numerator), Byte(denominatorPower), 24, 8});
}

std::vector<std::uint8_t> Track::Encode(std::uint32_t endTick) const {
    // Notes still sounding at the end are released there, so the piece loops clean.
    std::vector<Event> sorted;
    for (const Event& e : events_) {
        // endTick itself is already outside: a note-on there is dropped, while later releases are
        // pulled back to it.
        if (e.tick < endTick)
            sorted.push_back(e);
        else if (e.order == 0)
            sorted.push_back({endTick, e.order, e.sequence, e.bytes});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.order != b.order)
            return a.order < b.order;
        // std::sort is not stable, so the insertion number keeps events of equal tick and order as
        // they were added.
        return a.sequence < b.sequence;
    });
    std::vector<std::uint8_t> body;
    // The track's name first.
    body.push_back(0);
    body.push_back(0xFF);
    body.push_back(0x03);
    PutVarLen(body, static_cast<std::uint32_t>(name_.size()));
    body.insert(body.end(), name_.begin(), name_.end());
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        // The subtraction is unsigned and relies on the sorting. Ticks 0, 480, 480 are written as
        // 0, 480, 0.
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    PutVarLen(body, endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    // The length comes before the data, so the body has to be complete first.
    PutBig(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::vector<std::uint8_t> EncodeSmf(const std::vector<Track>& tracks, int ticksPerQuarter,
                                    std::uint32_t endTick) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    // Six bytes follow: the three two-byte fields below.
    PutBig(out, 6, 4);
    PutBig(out, 1, 2);  // type 1
    PutBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBig(out, static_cast<std::uint32_t>(ticksPerQuarter), 2);
    for (const Track& t : tracks) {
        std::vector<std::uint8_t> chunk = t.Encode(endTick);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace music
