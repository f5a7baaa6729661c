/*
 * Works out playing times by walking the chunks of a wave or MIDI file held in memory, without
 * decoding any sound. A wave needs one division. For MIDI, each track is read to its last tick
 * while its tempo changes go into one list shared by the tracks; the latest tick is then turned
 * into time through that list, or at a fixed rate for SMPTE files. Both results pass through
 * ClampMs.
 */
#include "platform/headless/SoundFileInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace plat {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool HasId(Bytes b, std::size_t at, const char* id) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, id, 4) == 0;
}

// No bounds check here or in the big-endian readers: the caller must know the bytes are present.
// RIFF stores its sizes low byte first, MIDI high byte first.
std::uint32_t Le32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint32_t Be32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

std::uint16_t Be16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

std::uint32_t ClampMs(double ms) {
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    // Written as a negation so that NaN also gives 0.
    if (!(ms > 0))
        return 0;
    return ms >= kMax ? std::numeric_limits<std::uint32_t>::max()
                      : static_cast<std::uint32_t>(std::lround(ms));
}

// --- MIDI ---------------------------------------------------------------------------------

constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t usPerQuarter;
};

// Reads events of one track; stops at its end, at the end of the data or at the first
// event that makes no sense, keeping the time up to there.
class TrackReader {
  public:
    TrackReader(Bytes track, std::vector<TempoChange>& tempos) : b_(track), tempos_(tempos) {}

    std::uint64_t EndTick() {
        while (pos_ < b_.size()) {
            std::uint32_t delta = 0;
            if (!ReadVarLen(&delta))
                break;
            // The new tick is kept only once its event has been read, so the delay before a broken
            // event does not lengthen the track. The delay before the end marker does count, as
            // tick_ is set before ended_ is tested.
            std::uint64_t tick = tick_ + delta;
            if (!ReadEvent(tick))
                break;
            tick_ = tick;
            if (ended_)
                break;
        }
        return tick_;
    }

  private:
    // At most four bytes, as the format allows.
    bool ReadVarLen(std::uint32_t* value) {
        *value = 0;
        // Seven bits per byte, high group first, with the top bit meaning more follow: 81 48 gives
        // 1 * 128 + 72 = 200. A fourth byte that still asks for more is refused.
        for (int i = 0; i < 4; ++i) {
            if (pos_ >= b_.size())
                return false;
            std::uint8_t byte = b_[pos_++];
            *value = (*value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }

    bool Skip(std::uint32_t length) {
        // Compared with what is left rather than by adding to pos_, so a huge length cannot wrap
        // around.
        if (length > b_.size() - pos_)
            return false;
        pos_ += length;
        return true;
    }

    bool ReadEvent(std::uint64_t tick) {
        std::uint8_t status = b_[pos_];
        // A byte without the top bit is already data and repeats the last channel status, so it is
        // not consumed here. After 90 3C 40, a later event of just 3C 00 is read as another 90.
        if (status & 0x80)
            ++pos_;
        else if (running_ == 0)
            return false;
        else
            status = running_;

        if (status == 0xFF)
            return ReadMeta(tick);
        if (status == 0xF0 || status == 0xF7) {
            // System exclusive and meta events end running status; the next channel event must
            // bring its own status byte.
            running_ = 0;
            std::uint32_t length = 0;
            return ReadVarLen(&length) && Skip(length);
        }
        if (status > 0xF0)
            return false;  // real-time and common messages have no place in a file
        running_ = status;
        // The mask joins C0 to CF and D0 to DF, the two kinds with a single data byte.
        std::uint32_t dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // program, pressure: 1
        for (std::uint32_t i = 0; i < dataBytes; ++i) {
            if (pos_ >= b_.size() || (b_[pos_] & 0x80) != 0)
                return false;
            ++pos_;
        }
        return true;
    }

    bool ReadMeta(std::uint64_t tick) {
        running_ = 0;
        if (pos_ >= b_.size())
            return false;
        std::uint8_t type = b_[pos_++];
        std::uint32_t length = 0;
        if (!ReadVarLen(&length) || length > b_.size() - pos_)
            return false;
        // Three bytes, high first: 07 A1 20 is 500000 microseconds, or 120 quarter notes a minute.
        // It is stored with its absolute tick because it governs the other tracks too.
        if (type == 0x51 && length >= 3) {
            std::uint32_t tempo = static_cast<std::uint32_t>(b_[pos_]) << 16 |
                                  static_cast<std::uint32_t>(b_[pos_ + 1]) << 8 | b_[pos_ + 2];
            tempos_.push_back({tick, tempo});
        }
        if (type == 0x2F)
            ended_ = true;
        pos_ += length;
        return true;
    }

    Bytes b_;
    std::vector<TempoChange>& tempos_;
    std::size_t pos_ = 0;
    std::uint64_t tick_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

double MetricalMicroseconds(std::vector<TempoChange> tempos, std::uint64_t endTick,
                            std::uint16_t ticksPerQuarter) {
    // Tracks append their changes one after another, so the list is not in time order. The stable
    // sort keeps changes on the same tick in file order; the last one wins, as those before it
    // span no ticks.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double us = 0;
    std::uint64_t at = 0;
    double tempo = kDefaultTempo;
    for (const TempoChange& change : tempos) {
        // Changes at or after the end add nothing, and stopping here keeps endTick - at from going
        // below zero. With 480 ticks per quarter, an end at 960 and a change to 250000 at 480, the
        // sum is 500000 + 250000 = 750000 microseconds.
        if (change.tick >= endTick)
            break;
        us += static_cast<double>(change.tick - at) * tempo / ticksPerQuarter;
        at = change.tick;
        tempo = change.usPerQuarter;
    }
    return us + static_cast<double>(endTick - at) * tempo / ticksPerQuarter;
}

// Frames per second of an SMPTE division, 0 when it is none of the four rates.
double SmpteFramesPerSecond(std::uint16_t division) {
    // The high byte holds the frame rate as a negative number: E7 is -25, so 25 frames per second.
    auto fps = static_cast<std::int8_t>(division >> 8);
    switch (fps) {
        case -24:
        case -25:
        case -30:
            return -fps;
        case -29:
            return 29.97;
        default:
            return 0;
    }
}

}  // namespace

std::optional<std::uint32_t> WaveLengthMs(std::span<const std::uint8_t> file) {
    if (!HasId(file, 0, "RIFF") || !HasId(file, 8, "WAVE"))
        return std::nullopt;
    std::optional<std::uint32_t> byteRate;
    std::optional<std::uint64_t> dataSize;
    std::size_t at = 12;
    // at never passes the end of the file, so the subtraction cannot wrap: the two id checks prove
    // 12 bytes, and later values are tested before they are stored.
    while (file.size() - at >= 8) {
        std::uint64_t size = Le32(file, at + 4);
        std::uint64_t present = std::min<std::uint64_t>(size, file.size() - at - 8);
        if (HasId(file, at, "fmt ") && present >= 16)
            byteRate = Le32(file, at + 8 + 8);
        else if (HasId(file, at, "data") && !dataSize)
            dataSize = present;  // a cut-off file plays what it has
        // Chunks are padded to an even length and the pad is not in the size: a body of 5 bytes
        // moves on by 8 + 5 + 1 = 14. The sum is 64-bit so that a size near 4 GiB does not wrap.
        std::uint64_t next = at + 8 + size + (size & 1);
        if (next >= file.size())
            break;
        at = static_cast<std::size_t>(next);
    }
    if (!byteRate || *byteRate == 0 || !dataSize)
        return std::nullopt;
    return ClampMs(static_cast<double>(*dataSize) * 1000.0 / *byteRate);
}

std::optional<std::uint32_t> MidiLengthMs(std::span<const std::uint8_t> file) {
    if (!HasId(file, 0, "MThd") || file.size() < 14)
        return std::nullopt;
    std::uint32_t headerLength = Be32(file, 4);
    std::uint16_t format = Be16(file, 8);
    std::uint16_t tracks = Be16(file, 10);
    std::uint16_t division = Be16(file, 12);
    // Format 2 is refused because its tracks are separate sequences, while the longest-track rule
    // below assumes they play together.
    if (headerLength < 6 || format > 1 || tracks == 0 || division == 0)
        return std::nullopt;
    bool smpte = (division & 0x8000) != 0;
    double framesPerSecond = smpte ? SmpteFramesPerSecond(division) : 0;
    if (smpte && (framesPerSecond == 0 || (division & 0xFF) == 0))
        return std::nullopt;

    std::vector<TempoChange> tempos;
    std::uint64_t endTick = 0;
    int found = 0;
    std::uint64_t at = 8 + std::uint64_t{headerLength};
    // Chunks with other ids are stepped over and do not count as tracks. A file with fewer tracks
    // than its header claims still gets a length from those found.
    while (found < tracks && at + 8 <= file.size()) {
        auto pos = static_cast<std::size_t>(at);
        std::uint64_t size = Be32(file, pos + 4);
        std::uint64_t present = std::min<std::uint64_t>(size, file.size() - pos - 8);
        if (HasId(file, pos, "MTrk")) {
            ++found;
            TrackReader reader(file.subspan(pos + 8, static_cast<std::size_t>(present)), tempos);
            endTick = std::max(endTick, reader.EndTick());
        }
        at += 8 + size;
    }
    if (found == 0)
        return std::nullopt;
    if (smpte) {
        // The low byte is ticks per frame: division E728 gives 25 * 40 = 1000 ticks per second, so
        // tick 3000 is 3000 ms. Tempo changes play no part here.
        double ticksPerSecond = framesPerSecond * (division & 0xFF);
        return ClampMs(static_cast<double>(endTick) * 1000.0 / ticksPerSecond);
    }
    return ClampMs(MetricalMicroseconds(std::move(tempos), endTick, division) / 1000.0);
}

}  // namespace plat
