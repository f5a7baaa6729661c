/*
 * Keeps finished renderings as WAV files named by a hash of their inputs, so a changed piece or
 * soundfont gets a new name instead of a stale file. The caller makes a key, turns it into a path
 * and tries to load it; on failure it synthesizes, stores the full track and then prunes. Loading
 * accepts just the header that storing would write for the same number of frames, which is why
 * both use one header builder.
 */
#include "platform/sdl/MusicCache.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace plat {

namespace {

namespace fs = std::filesystem;

// Raised whenever the synthesizer's settings or this file's layout change, so renderings
// made the old way are no longer found.
constexpr std::string_view kRenderingVersion = "fluidsynth-gain1-44100-s16-stereo-v1";
constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kBytesPerFrame = PcmTrack::kChannels * sizeof(std::int16_t);
constexpr std::size_t kReadFrames = 16384;

// FNV-1a: a cache key, not a defence; the file's own checks catch what is not ours.
class Fnv {
  public:
    void Add(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ull;
    }
    void Add(std::string_view text) {
        Add({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        hash_ = (hash_ ^ 0xFF) * 0x100000001B3ull;  // keeps "ab"+"c" apart from "a"+"bc"
    }
    // Hashing the decimal text brings the 0xFF end mark with it, so 1 then 23 differs from 12 then
    // 3, and byte order plays no part.
    void Add(std::uint64_t value) { Add(std::to_string(value)); }
    std::uint64_t Value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

void Put16(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
    h[at] = static_cast<std::uint8_t>(v);
    h[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
    Put16(h, at, v & 0xFFFF);
    Put16(h, at + 2, v >> 16);
}

void PutId(std::array<std::uint8_t, kHeaderBytes>& h, std::size_t at, const char (&id)[5]) {
    for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(id[i]);
}

// The header of a rendering of frames frames: the only header this cache writes or reads.
std::array<std::uint8_t, kHeaderBytes> Header(std::size_t frames) {
    const auto dataBytes = static_cast<std::uint32_t>(frames * kBytesPerFrame);
    std::array<std::uint8_t, kHeaderBytes> h{};
    PutId(h, 0, "RIFF");
    Put32(h, 4, dataBytes + kHeaderBytes - 8);
    PutId(h, 8, "WAVE");
    PutId(h, 12, "fmt ");
    Put32(h, 16, 16);
    Put16(h, 20, 1);  // PCM
    Put16(h, 22, PcmTrack::kChannels);
    Put32(h, 24, PcmTrack::kRate);
    Put32(h, 28, PcmTrack::kRate * kBytesPerFrame);
    Put16(h, 32, kBytesPerFrame);
    Put16(h, 34, 16);
    PutId(h, 36, "data");
    Put32(h, 40, dataBytes);
    return h;
}

// <16 hex digits>.wav, or that with .<pid>.tmp after it.
bool IsCacheFileName(const std::string& name) {
    constexpr std::size_t kKeyDigits = 16;
    // The first character that is no lowercase hex digit must sit at index 16, which vouches for
    // the 16 before it; the size check comes first so that the suffix is there to compare.
    if (name.size() < kKeyDigits + 4 || name.find_first_not_of("0123456789abcdef") != kKeyDigits ||
        name.compare(kKeyDigits, 4, ".wav") != 0)
        return false;
    const std::string rest = name.substr(kKeyDigits + 4);
    if (rest.empty())
        return true;
    // At least one digit is needed: ".7.tmp" has 6 characters and its first non-digit after the
    // dot at 2 = 6 - 4, while "..tmp" is too short.
    return rest.size() > 5 && rest.front() == '.' && rest.ends_with(".tmp") &&
           rest.find_first_not_of("0123456789", 1) == rest.size() - 4;
}

}  // namespace

std::string DefaultMusicCacheDir() {
    // A relative or empty value is passed over, so the cache's place does not depend on the
    // working directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/')
        return (fs::path(cache) / "casino" / "music").string();
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return (fs::path(home) / ".cache" / "casino" / "music").string();
    return {};
}

std::uint64_t RenderingKey(std::span<const std::uint8_t> midi, const std::string& soundFont) {
    Fnv fnv;
    fnv.Add(kRenderingVersion);
    fnv.Add(soundFont);
    std::error_code error;
    // The error-code overloads return fixed values on failure, so an unreadable soundfont still
    // yields a key instead of an exception.
    fnv.Add(static_cast<std::uint64_t>(fs::file_size(soundFont, error)));
    auto written = fs::last_write_time(soundFont, error);
    fnv.Add(static_cast<std::uint64_t>(written.time_since_epoch().count()));
    fnv.Add(midi);
    return fnv.Value();
}

std::string RenderingPath(const std::string& dir, std::uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.wav", static_cast<unsigned long long>(key));
    return (fs::path(dir) / name).string();
}

bool LoadRendering(const std::string& path, PcmTrack& track, std::stop_token stop) {
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, kHeaderBytes> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), kHeaderBytes) ||
        header != Header(track.Capacity()))
        return false;
    std::error_code error;
    // A truncated file can have a good header, so the real size is checked before any frame is
    // published; a failed size query returns the largest value and is refused too.
    if (fs::file_size(path, error) != kHeaderBytes + track.Capacity() * kBytesPerFrame)
        return false;
    while (track.Room() > 0 && !stop.stop_requested()) {
        std::size_t frames = std::min(kReadFrames, track.Room());
        // Samples go straight into the track's unpublished room, so a failed read exposes nothing.
        // If no frame was published the result is false and the caller can synthesize from the
        // start.
        if (!in.read(reinterpret_cast<char*>(track.Next()),
                     static_cast<std::streamsize>(frames * kBytesPerFrame)))
            return track.Ready() > 0;  // cut short meanwhile: what was read stands
        track.Publish(frames);
    }
    // Also reached when a stop was asked, so the caller does not turn to synthesis.
    return true;
}

bool StoreRendering(const std::string& path, const PcmTrack& track) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    // The temporary file sits beside its target, so the rename stays within one directory; the
    // process id keeps two running programs from writing into the same one.
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        auto header = Header(track.Ready());
        out.write(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
        out.write(reinterpret_cast<const char*>(track.Frame(0)),
                  static_cast<std::streamsize>(track.Ready() * kBytesPerFrame));
        // Closing flushes the buffer, so a full disk shows up in the test below.
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (!error)
        return true;
    fs::remove(temporary, error);
    return false;
}

void TouchRendering(const std::string& path) {
    std::error_code error;
    fs::last_write_time(path, fs::file_time_type::clock::now(), error);
}

void PruneRenderings(const std::string& dir, int maxAgeDays) {
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::hours(24 * maxAgeDays);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) ||
            !IsCacheFileName(entry.path().filename().string()))
            continue;
        // A file whose time cannot be read is kept.
        if (auto written = entry.last_write_time(entryError); !entryError && written < oldest)
            fs::remove(entry.path(), entryError);
    }
}

}  // namespace plat
