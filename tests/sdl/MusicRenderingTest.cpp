// Pieces rendered once and kept: the synthesizer's sound and level, the cache of
// renderings on disk (found again, damaged files ignored, nothing half-written), and the
// stream that hands the rendered samples to the mixer in time with the piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/sdl/MidiRendering.h"
#include "platform/sdl/MusicCache.h"
#include "platform/sdl/MusicStream.h"
#include "platform/sdl/PcmTrack.h"
#include "platform/sdl/SoundFont.h"
#include "tests/sound/SoundFixtures.h"

namespace {

using namespace std::chrono_literals;
using plat::PcmTrack;
using sound_fixtures::Piece;
namespace fs = std::filesystem;

std::string SoundFontOrSkip() {
    return plat::FindSoundFont(plat::DebianSoundFonts());
}

// Waits for a rendering to finish its work, at most 20 s.
void WaitComplete(const PcmTrack& track) {
    for (auto until = std::chrono::steady_clock::now() + 20s;
         !track.Complete() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(track.Complete());
}

int Peak(const PcmTrack& track) {
    int peak = 0;
    for (std::size_t i = 0; i < track.Ready() * PcmTrack::kChannels; ++i)
        peak = std::max(peak, std::abs(int{track.Frame(0)[i]}));
    return peak;
}

bool SameSamples(const PcmTrack& a, const PcmTrack& b) {
    return a.Ready() == b.Ready() &&
           std::equal(a.Frame(0), a.Frame(0) + a.Ready() * PcmTrack::kChannels, b.Frame(0));
}

plat::MidiRendering::Source SourceOf(std::vector<std::uint8_t> midi, std::uint32_t ms,
                                     std::string font, std::string cacheDir) {
    std::uint64_t key = plat::RenderingKey(midi, font);
    return {std::move(midi), std::move(font), ms, key, std::move(cacheDir)};
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(MusicRendering, NoteSoundsAtAModestLevelAndThePieceFillsItsTrack) {
    const std::string font = SoundFontOrSkip();
    if (font.empty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    plat::MidiRendering rendering(SourceOf(Piece(500), 500, font, ""));
    auto track = rendering.Track();
    WaitComplete(*track);
    // The piece and a second of its notes' fading, all of it rendered.
    EXPECT_EQ(track->Capacity(), plat::FramesOf(1500));
    EXPECT_EQ(track->Ready(), track->Capacity());
    // Heard, but below full scale: the voices and effects stay on top of the music.
    EXPECT_GT(Peak(*track), 32768 / 50);
    EXPECT_LT(Peak(*track), 32768 * 9 / 10);
}

TEST(MusicRendering, PieceOfHoursIsRenderedOnlyToItsLongestPart) {
    // Sixteen seconds a beat: five hours claimed by a file of a few bytes.
    const auto hours = sound_fixtures::Smf(
        0, 1,
        {sound_fixtures::Track({sound_fixtures::Tempo(0, 16'000'000), sound_fixtures::NoteOn(0),
                                sound_fixtures::EndOfTrack(1125)})});
    plat::MidiRendering rendering(SourceOf(hours, 5 * 3600 * 1000, "/no/such.sf2", ""));
    EXPECT_EQ(rendering.Track()->Capacity(), plat::FramesOf(plat::MidiRendering::kLongestMs));
}

TEST(MusicRendering, BadSoundFontOrPieceLeavesASilentCompleteTrack) {
    const std::string font = SoundFontOrSkip();
    sound_fixtures::ScratchDir dir;
    const std::vector<std::uint8_t> junk(40, 0x42);
    struct Case {
        std::string font;
        std::vector<std::uint8_t> piece;
    };
    std::vector<Case> cases = {{"/no/such.sf2", Piece(300)}, {"/no/such.sf2", junk}};
    if (!font.empty())
        cases.push_back({font, junk});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        plat::MidiRendering rendering(SourceOf(cases[i].piece, 300, cases[i].font, dir.path()));
        WaitComplete(*rendering.Track());
        EXPECT_EQ(rendering.Track()->Ready(), 0u) << "case " << i;
    }
    EXPECT_TRUE(FilesIn(dir.path()).empty());  // nothing failed is cached
}

TEST(MusicRendering, RenderingIsCachedAndFoundAgainWithoutTheSynthesizer) {
    const std::string font = SoundFontOrSkip();
    if (font.empty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    sound_fixtures::ScratchDir dir;
    const fs::path cache = dir.path() / "cache" / "music";  // made when first needed
    auto source = SourceOf(Piece(400), 400, font, cache.string());
    plat::MidiRendering first(source);
    WaitComplete(*first.Track());
    ASSERT_EQ(FilesIn(cache),
              std::vector<std::string>{
                  fs::path(plat::RenderingPath(cache.string(), source.key)).filename().string()});

    // The same key with a soundfont that cannot load: only the cache can give the sound.
    source.soundFont = "/no/such.sf2";
    plat::MidiRendering again(source);
    WaitComplete(*again.Track());
    EXPECT_TRUE(SameSamples(*first.Track(), *again.Track()));
}

// A short piece rendered once into a cache directory of its own.
class CachedPiece : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string font = SoundFontOrSkip();
        if (font.empty())
            GTEST_SKIP() << "no General MIDI soundfont installed";
        source = SourceOf(Piece(300), 300, font, dir.path().string());
        path = plat::RenderingPath(dir.path().string(), source.key);
        reference = std::make_unique<plat::MidiRendering>(source);
        WaitComplete(*reference->Track());
    }

    sound_fixtures::ScratchDir dir;
    plat::MidiRendering::Source source;
    std::string path;
    std::unique_ptr<plat::MidiRendering> reference;
};

TEST_F(CachedPiece, DamagedCacheFilesAreRenderedAgainAndReplaced) {
    const auto whole = fs::file_size(path);

    const std::vector<std::function<void()>> damages = {
        [&] { fs::resize_file(path, whole / 2); },  // cut short
        [&] { fs::resize_file(path, whole + 4); },  // longer than the piece
        [&] {                                       // another format's header
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(22);
            f.put(1);  // mono
        },
        [&] { std::ofstream(path, std::ios::trunc) << "not a wave"; },
    };
    for (std::size_t i = 0; i < damages.size(); ++i) {
        damages[i]();
        plat::MidiRendering rendering(source);
        WaitComplete(*rendering.Track());
        EXPECT_TRUE(SameSamples(*reference->Track(), *rendering.Track())) << "damage " << i;
        EXPECT_EQ(fs::file_size(path), whole) << "damage " << i;
    }
}

TEST(MusicRendering, StoppedOrUncacheableRenderingsLeaveNoFileBehind) {
    const std::string font = SoundFontOrSkip();
    if (font.empty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    sound_fixtures::ScratchDir dir;
    {
        // Closed at once: a long piece is not rendered to its end, nor half-cached.
        plat::MidiRendering rendering(SourceOf(Piece(60000), 60000, font, dir.path()));
    }
    EXPECT_TRUE(FilesIn(dir.path()).empty());

    // A file where the cache directory should be: the piece still sounds.
    const fs::path blocked = dir.path() / "blocked";
    std::ofstream(blocked) << "x";
    plat::MidiRendering rendering(SourceOf(Piece(300), 300, font, blocked / "music"));
    WaitComplete(*rendering.Track());
    EXPECT_EQ(rendering.Track()->Ready(), rendering.Track()->Capacity());
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"blocked"});
}

TEST(MusicRendering, RenderingsUnusedForLongArePrunedAndUsedOnesKept) {
    sound_fixtures::ScratchDir dir;
    const auto now = fs::file_time_type::clock::now();
    auto make = [&](const std::string& name, int daysOld) {
        std::ofstream(dir.path() / name) << "x";
        fs::last_write_time(dir.path() / name, now - std::chrono::hours(24 * daysOld));
    };
    make("00000000000000aa.wav", 90);
    make("00000000000000bb.wav", 10);
    make("00000000000000cc.wav.4242.tmp", 90);  // a write that never finished
    make("00000000000000dd.wav.tmp", 90);       // not one of ours
    make("0123.wav", 90);
    make("notes.txt", 90);
    fs::create_directory(dir.path() / "00000000000000ee.wav");
    fs::last_write_time(dir.path() / "00000000000000ee.wav", now - std::chrono::hours(24 * 90));
    plat::PruneRenderings(dir.path().string(), 60);
    auto left = FilesIn(dir.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"00000000000000bb.wav", "00000000000000dd.wav.tmp",
                                              "00000000000000ee.wav", "0123.wav", "notes.txt"}));
    plat::PruneRenderings((dir.path() / "none").string(), 60);  // no directory: nothing
}

TEST_F(CachedPiece, RenderingFoundInTheCacheCountsAsUsed) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 50);
    fs::last_write_time(path, old);
    plat::MidiRendering again(source);
    WaitComplete(*again.Track());
    EXPECT_GT(fs::last_write_time(path), old + std::chrono::hours(24));
}

TEST(MusicRendering, KeyFollowsThePieceAndTheSoundFont) {
    sound_fixtures::ScratchDir dir;
    const fs::path font = dir.path() / "a.sf2";
    std::ofstream(font) << "font";
    const std::uint64_t key = plat::RenderingKey(Piece(300), font.string());
    EXPECT_EQ(plat::RenderingKey(Piece(300), font.string()), key);
    EXPECT_NE(plat::RenderingKey(Piece(400), font.string()), key);
    EXPECT_NE(plat::RenderingKey(Piece(300), (dir.path() / "b.sf2").string()), key);
    std::ofstream(font, std::ios::app) << "changed";
    EXPECT_NE(plat::RenderingKey(Piece(300), font.string()), key);
}

// A track of ready frames numbered 1, 2, 3 ... (both channels), room for more.
std::shared_ptr<PcmTrack> Numbered(std::size_t ready, std::size_t capacity) {
    auto track = std::make_shared<PcmTrack>(capacity);
    for (std::size_t i = 0; i < ready; ++i) {
        track->Next()[0] = track->Next()[1] = static_cast<std::int16_t>(i + 1);
        track->Publish(1);
    }
    return track;
}

// The frames a fill of n frames gives (the left channel).
std::vector<int> Pull(plat::MusicStream& stream, std::size_t n) {
    std::vector<std::int16_t> out(n * PcmTrack::kChannels, 77);
    stream.Fill(reinterpret_cast<std::uint8_t*>(out.data()), out.size() * sizeof(out[0]));
    std::vector<int> left;
    for (std::size_t i = 0; i < n; ++i) left.push_back(out[i * PcmTrack::kChannels]);
    return left;
}

TEST(MusicStream, PlaysReadyFramesInTimeAndSilenceElsewhere) {
    plat::MusicStream stream;
    EXPECT_EQ(Pull(stream, 3), (std::vector<int>{0, 0, 0}));  // nothing to play
    auto track = Numbered(5, 10);
    stream.Play(track, 1);
    EXPECT_TRUE(stream.Sounding());
    EXPECT_EQ(Pull(stream, 3), (std::vector<int>{2, 3, 4}));
    // Past what is rendered: silence, and the place moves on with the device.
    EXPECT_EQ(Pull(stream, 3), (std::vector<int>{5, 0, 0}));
    EXPECT_FALSE(stream.Sounding());
    for (int i = 0; i < 5; ++i) {
        track->Next()[0] = track->Next()[1] = static_cast<std::int16_t>(100 + i);
        track->Publish(1);
    }
    EXPECT_TRUE(stream.Sounding());
    stream.Pause();
    EXPECT_FALSE(stream.Sounding());
    EXPECT_EQ(Pull(stream, 2), (std::vector<int>{0, 0}));
    stream.Resume();                                                   // on where it stood: frame 7
    EXPECT_EQ(Pull(stream, 4), (std::vector<int>{102, 103, 104, 0}));  // then the track ends
    stream.Play(track, 0);
    EXPECT_EQ(Pull(stream, 1), (std::vector<int>{1}));
    stream.Stop();
    EXPECT_FALSE(stream.Sounding());
    EXPECT_EQ(Pull(stream, 1), (std::vector<int>{0}));
}

}  // namespace
