// Wave and MIDI files made to measure, and a headless platform whose module directory
// sits in a scratch casino tree (module "game", with "wav" and "midi" beside it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

namespace sound_fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void Put32Le(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16Le(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32Be(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16Be(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void PutId(Bytes& b, const char* id) {
    // Byte by byte: gcc 12 at -O3 misreads a ranged insert here as an overflow.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// "fmt " chunk of PCM at the given rate, channels and bits.
inline Bytes FmtChunk(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
    Bytes b;
    PutId(b, "fmt ");
    Put32Le(b, 16);
    Put16Le(b, 1);
    Put16Le(b, channels);
    Put32Le(b, rate);
    std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    Put32Le(b, rate * blockAlign);
    Put16Le(b, blockAlign);
    Put16Le(b, bits);
    return b;
}

inline Bytes DataChunk(std::uint32_t declared, std::uint32_t present, std::uint8_t fill = 0x80) {
    Bytes b;
    PutId(b, "data");
    Put32Le(b, declared);
    b.insert(b.end(), present, fill);
    return b;
}

inline Bytes Riff(std::initializer_list<Bytes> chunks) {
    Bytes body;
    PutId(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutId(b, "RIFF");
    Put32Le(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// 8-bit mono at 1000 bytes a second: a wave of ms milliseconds; fill tells waves apart.
inline Bytes Wave(std::uint32_t ms, std::uint8_t fill = 0x80) {
    return Riff({FmtChunk(1000, 1, 8), DataChunk(ms, ms, fill)});
}

inline void PutVarLen(Bytes& b, std::uint32_t v) {
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 4);
    for (int i = n - 1; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

// Track events: a delta time and the event's bytes.
struct Ev {
    std::uint32_t delta;
    Bytes bytes;
};
inline Ev NoteOn(std::uint32_t delta) {
    return {delta, {0x90, 60, 100}};
}
inline Ev Tempo(std::uint32_t delta, std::uint32_t usPerQuarter) {
    return {
        delta,
        {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerQuarter >> 16),
         static_cast<std::uint8_t>(usPerQuarter >> 8), static_cast<std::uint8_t>(usPerQuarter)}};
}
inline Ev EndOfTrack(std::uint32_t delta) {
    return {delta, {0xFF, 0x2F, 0x00}};
}

inline Bytes Track(std::initializer_list<Ev> events) {
    Bytes body;
    for (const Ev& e : events) {
        PutVarLen(body, e.delta);
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    Bytes b;
    PutId(b, "MTrk");
    Put32Be(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Smf(std::uint16_t format, std::uint16_t division,
                 std::initializer_list<Bytes> tracks) {
    Bytes b;
    PutId(b, "MThd");
    Put32Be(b, 6);
    Put16Be(b, format);
    Put16Be(b, static_cast<std::uint16_t>(tracks.size()));
    Put16Be(b, division);
    for (const Bytes& t : tracks) b.insert(b.end(), t.begin(), t.end());
    return b;
}

// 480 ticks a quarter at the default 120 beats a minute: ms milliseconds long.
inline Bytes Piece(std::uint32_t ms) {
    return Smf(0, 480, {Track({NoteOn(0), EndOfTrack(ms * 480 / 500)})});
}

// A directory of its own, removed with everything in it.
class ScratchDir {
  public:
    ScratchDir() {
        std::random_device random;
        auto base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("casino-sound-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The module runs in <root>/casino/game, so "../wav/x.wav" is <root>/casino/wav/x.wav.
class SoundRig {
  public:
    SoundRig() : platform(Options(root)) {
        std::filesystem::create_directories(Casino() / "game");
        std::filesystem::create_directories(Casino() / "wav");
        std::filesystem::create_directories(Casino() / "midi");
    }
    std::filesystem::path Casino() const { return root.path() / "casino"; }
    // path relative to the module directory, with forward slashes.
    void Write(std::string_view path, const Bytes& bytes) const {
        std::ofstream out(Casino() / "game" / std::string(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    plat::HeadlessAudio& audio() { return platform.audio(); }

    ScratchDir root;
    plat::HeadlessPlatform platform;

  private:
    static plat::HeadlessPlatform::Options Options(const ScratchDir& dir) {
        plat::HeadlessPlatform::Options options;
        options.fileRoot = (dir.path() / "casino" / "game").string();
        return options;
    }
};

}  // namespace sound_fixtures
