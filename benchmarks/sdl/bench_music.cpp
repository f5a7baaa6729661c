// Music: synthesizing the table's piece (done once per machine, then cached) and what the
// mixer's thread does per buffer while the piece plays (all that is left at rest).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stop_token>
#include <vector>

#include "platform/sdl/MidiRendering.h"
#include "platform/sdl/MusicStream.h"
#include "platform/sdl/PcmTrack.h"
#include "platform/sdl/SoundFont.h"

namespace {

std::vector<std::uint8_t> TablePiece() {
    std::ifstream in(std::string(CASINO_DATA_DIR) + "/games/midi/casino02.mid", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ten seconds of the piece from its start, soundfont load included; the counter is the
// seconds of music made per second.
void BM_SynthesizeTenSeconds(benchmark::State& state) {
    const auto midi = TablePiece();
    const std::string font = plat::FindSoundFont(plat::DebianSoundFonts());
    if (midi.empty() || font.empty()) {
        state.SkipWithError("no piece or no soundfont");
        return;
    }
    for (auto _ : state) {
        plat::PcmTrack track(plat::FramesOf(10000));
        if (!plat::SynthesizeMidi(midi, font, track, std::stop_token()))
            state.SkipWithError("synthesizer failed");
        benchmark::DoNotOptimize(track.Frame(0));
    }
    state.counters["music_seconds"] = benchmark::Counter(
        10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesizeTenSeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mixer buffer (1024 frames, 23 ms of sound) taken from a rendered track.
void BM_FillOneBuffer(benchmark::State& state) {
    constexpr std::size_t kFrames = 1024;
    auto track = std::make_shared<plat::PcmTrack>(plat::FramesOf(60000));
    for (std::size_t left = track->Capacity(); left > 0; left = track->Room()) {
        std::fill_n(track->Next(), left * plat::PcmTrack::kChannels, std::int16_t{1});
        track->Publish(left);
    }
    plat::MusicStream stream;
    std::vector<std::uint8_t> out(kFrames * plat::PcmTrack::kChannels * 2);
    stream.Play(track, 0);
    std::size_t played = 0;
    for (auto _ : state) {
        if ((played += kFrames) >= track->Capacity()) {
            stream.Play(track, 0);
            played = 0;
        }
        stream.Fill(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FillOneBuffer);

}  // namespace

BENCHMARK_MAIN();
