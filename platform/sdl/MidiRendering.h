// A MIDI piece turned into sound once, on a thread of its own: read back from the cache of
// renderings when it is there, else synthesized with the General MIDI soundfont (several
// seconds of one core for a two-minute piece, at a low priority) and then cached. The
// track fills from the front, so the piece can sound while the rest is still being made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/PcmTrack.h"

namespace plat {

class MidiRendering {
  public:
    struct Source {
        std::vector<std::uint8_t> midi;
        std::string soundFont;
        std::uint32_t lengthMs = 0;  // the piece's end; a little of the notes' fading is kept
        std::uint64_t key = 0;       // RenderingKey of the piece and the soundfont
        std::string cacheDir;        // empty: nothing is read from or written to disk
    };

    // The most of a piece that is rendered (about 100 MB of samples); a longer piece goes
    // on silently, timed by its clock, past it.
    static constexpr std::uint32_t kLongestMs = 10 * 60 * 1000;

    // Throws std::bad_alloc when the track's memory cannot be had.
    explicit MidiRendering(Source source);
    // Stops the work where it stands; the track keeps what was made.
    ~MidiRendering();
    MidiRendering(const MidiRendering&) = delete;
    MidiRendering& operator=(const MidiRendering&) = delete;

    std::shared_ptr<const PcmTrack> Track() const { return track_; }

  private:
    void Run(std::stop_token stop);

    Source source_;
    std::shared_ptr<PcmTrack> track_;
    std::jthread worker_;
};

// Synthesizes midi into track until it is full or stop is asked; false when the
// synthesizer, the soundfont or the piece could not be loaded.
bool SynthesizeMidi(const std::vector<std::uint8_t>& midi, const std::string& soundFont,
                    PcmTrack& track, std::stop_token stop);

}  // namespace plat
