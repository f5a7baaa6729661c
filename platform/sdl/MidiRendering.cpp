#include "platform/sdl/MidiRendering.h"

#include <fluidsynth.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/headless/SoundFileInfo.h"
#include "platform/sdl/MusicCache.h"

namespace plat {

namespace {

// What sounds after the piece's last event: the notes' release, in case the mixer runs a
// little behind the clock that ends the piece.
constexpr std::uint32_t kTailMs = 1000;
constexpr std::size_t kBlockFrames = 1024;
// Rendering is background work: the game's own threads come first.
constexpr int kRenderNice = 10;
// Renderings unused for this long are removed when a new one is stored.
constexpr int kKeepUnusedDays = 60;

// The synthesizer's notes and warnings (unknown controllers, missing presets) are of no
// use to a player; its errors still reach standard error.
void QuietSynthesizerLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

struct Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;

    ~Synth() {
        if (player != nullptr)
            delete_fluid_player(player);
        if (synth != nullptr)
            delete_fluid_synth(synth);
        if (settings != nullptr)
            delete_fluid_settings(settings);
    }

    bool Open(const std::string& soundFont, const std::vector<std::uint8_t>& midi) {
        if (settings == nullptr)
            return false;
        fluid_settings_setnum(settings, "synth.sample-rate", PcmTrack::kRate);
        // The level the mixer's own MIDI player uses at full volume: peaks near -6 dBFS.
        fluid_settings_setnum(settings, "synth.gain", 1.0);
        // The player follows the samples rendered, not the wall clock.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        synth = new_fluid_synth(settings);
        if (synth == nullptr || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED)
            return false;
        player = new_fluid_player(synth);
        return player != nullptr &&
               fluid_player_add_mem(player, midi.data(), midi.size()) == FLUID_OK &&
               fluid_player_play(player) == FLUID_OK;
    }
};

}  // namespace

bool SynthesizeMidi(const std::vector<std::uint8_t>& midi, const std::string& soundFont,
                    PcmTrack& track, std::stop_token stop) {
    // The synthesizer takes any bytes and renders silence for what is no piece.
    if (!MidiLengthMs(midi))
        return false;
    QuietSynthesizerLog();
    Synth s;
    if (!s.Open(soundFont, midi))
        return false;
    while (track.Room() > 0 && !stop.stop_requested()) {
        const auto frames = static_cast<int>(std::min(kBlockFrames, track.Room()));
        std::int16_t* out = track.Next();
        if (fluid_synth_write_s16(s.synth, frames, out, 0, 2, out, 1, 2) != FLUID_OK)
            return false;
        track.Publish(static_cast<std::size_t>(frames));
    }
    return true;
}

MidiRendering::MidiRendering(Source source)
    : source_(std::move(source)),
      track_(std::make_shared<PcmTrack>(FramesOf(
          std::min<std::uint64_t>(std::uint64_t{source_.lengthMs} + kTailMs, kLongestMs)))) {
    worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

MidiRendering::~MidiRendering() {
    worker_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

void MidiRendering::Run(std::stop_token stop) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kRenderNice);
    const bool cached = !source_.cacheDir.empty();
    const std::string path = cached ? RenderingPath(source_.cacheDir, source_.key) : "";
    if (cached && LoadRendering(path, *track_, stop)) {
        TouchRendering(path);
    } else {
        bool whole =
            SynthesizeMidi(source_.midi, source_.soundFont, *track_, stop) && track_->Room() == 0;
        if (whole && cached && StoreRendering(path, *track_))
            PruneRenderings(source_.cacheDir, kKeepUnusedDays);
    }
    source_.midi = {};  // no longer needed: the track holds the piece
    track_->Finish();
}

}  // namespace plat
