// Samples: the cache of wave files, the categories and their options, waiting, and a new
// sample cutting the one before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "gamekit/sound/WavePlayer.h"
#include "tests/sound/SoundFixtures.h"

namespace {

using namespace sound_fixtures;
using gk::SoundCategory;
using gk::SoundSwitches;
using plat::AudioEvent;
using testing::ElementsAre;
using testing::IsEmpty;

// The module's files, counting how often each one is read.
class CountingFiles final : public plat::Files {
  public:
    // Keeps only a reference, so the wrapped files must outlive this object. In WaveRig they
    // belong to the platform in the base class, which is built before and destroyed after.
    explicit CountingFiles(plat::Files& inner) : inner_(inner) {}
    std::optional<std::vector<std::uint8_t>> Read(std::string_view path) override {
        // Counted before the read is tried, so a missing file counts as well. The key is the path
        // exactly as the caller spelled it.
        ++reads[std::string(path)];
        return inner_.Read(path);
    }
    bool Write(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        return inner_.Write(path, bytes);
    }
    bool Exists(std::string_view path) override { return inner_.Exists(path); }
    bool Remove(std::string_view path) override { return inner_.Remove(path); }
    std::string Resolve(std::string_view path) override { return inner_.Resolve(path); }

    // Looking up a path with [] adds it with a count of 0, so tests that expect no read use
    // count() or empty() instead.
    std::map<std::string, int> reads;

  private:
    plat::Files& inner_;
};

std::string Sample(int i) {
    return "../wav/s" + std::to_string(i) + ".wav";
}

struct WaveRig : SoundRig {
    // files must stay declared before player, whose constructor takes it; members are built in the
    // order of their declaration.
    WaveRig() : files(platform.files()), player(platform.audio(), files) {
        // Sixteen files are one more than the cache has slots, so playing them all forces exactly
        // one eviction.
        for (int i = 1; i <= 16; ++i) Write(Sample(i), Wave(100, static_cast<std::uint8_t>(i)));
    }
    void Play(const std::string& file, int synchronous = 0,
              SoundCategory category = SoundCategory::kEffect, SoundSwitches on = {}) {
        player.Play(file, synchronous, category, on);
    }
    // Leaves out the stop events that are logged between waves. The result is a copy, so a play
    // made later does not show up in it.
    std::vector<AudioEvent> Waves() {
        std::vector<AudioEvent> waves;
        for (const AudioEvent& e : platform.audio().Events())
            if (e.kind == AudioEvent::Kind::kWave)
                waves.push_back(e);
        return waves;
    }

    CountingFiles files;
    gk::WavePlayer player;
};

// --- the cache ----------------------------------------------------------------------------------

TEST(SoundCache, ASampleIsReadOnceAndThenPlaysFromMemory) {
    WaveRig rig;
    rig.Play(Sample(1));
    rig.Play(Sample(2));
    rig.Play(Sample(1));
    EXPECT_EQ(rig.files.reads[Sample(1)], 1);
    EXPECT_EQ(rig.files.reads[Sample(2)], 1);
    auto waves = rig.Waves();
    ASSERT_EQ(waves.size(), 3u);
    for (const AudioEvent& w : waves) {
        EXPECT_TRUE(w.fromMemory);
        EXPECT_TRUE(w.ok);
    }
    EXPECT_THAT(rig.audio().WavesHeard(), ElementsAre(Sample(1), Sample(2), Sample(1)));
}

// Playing 16 takes the slot of 1. The order of the two checks matters: replaying 2 first is a hit
// and makes it recent, so reading 1 again pushes out 3. Were 1 played first, it would push out 2
// and both would be read twice.
TEST(SoundCache, SixteenthSampleEvictsTheFirst) {
    WaveRig rig;
    for (int i = 1; i <= 16; ++i) rig.Play(Sample(i));
    EXPECT_EQ(rig.player.cache().Names().size(), gk::SoundCache::kSlots);
    rig.Play(Sample(2));  // still held
    rig.Play(Sample(1));  // read again
    EXPECT_EQ(rig.files.reads[Sample(2)], 1);
    EXPECT_EQ(rig.files.reads[Sample(1)], 2);
}

// Evicting the oldest would drop 1 when 16 arrives and read it a second time. After 16 the order
// from least recent is 3, 4 to 15, 1, 16. Sample 3 is replayed before 2 because the miss on 2
// evicts the least recent, which would otherwise be 3 itself.
TEST(SoundCache, TheLeastRecentlyUsedGoesNotTheOldest) {
    WaveRig rig;
    for (int i = 1; i <= 15; ++i) rig.Play(Sample(i));
    rig.Play(Sample(1));   // 2 is now the least recently used
    rig.Play(Sample(16));  // takes 2's slot
    rig.Play(Sample(1));
    rig.Play(Sample(3));
    rig.Play(Sample(2));
    EXPECT_EQ(rig.files.reads[Sample(1)], 1);
    EXPECT_EQ(rig.files.reads[Sample(3)], 1);
    EXPECT_EQ(rig.files.reads[Sample(2)], 2);
}

// A failed read leaves nothing in the cache, so the second play tries the file again. Each play
// still reaches the audio by name and logs a wave with ok false, which WavesHeard leaves out.
TEST(SoundCache, MissingFilePlaysSilentlyByNameAndIsNotKept) {
    WaveRig rig;
    rig.Play("../wav/none.wav");
    rig.Play("../wav/none.wav");
    EXPECT_EQ(rig.files.reads["../wav/none.wav"], 2);
    EXPECT_THAT(rig.player.cache().Names(), IsEmpty());
    auto waves = rig.Waves();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_FALSE(waves[0].fromMemory);
    EXPECT_FALSE(waves[0].ok);
    EXPECT_THAT(rig.audio().WavesHeard(), IsEmpty());
}

TEST(SoundCache, NameLongerThanASlotHoldsIsPlayedByName) {
    WaveRig rig;
    // The directory prefix adds 7 characters to a part that already fills the limit, so the whole
    // name is 7 too long.
    std::string longName = "../wav/" + std::string(gk::SoundCache::kMaxNameLength, 'x');
    rig.Play(longName);
    EXPECT_EQ(rig.files.reads.count(longName), 0u);
    ASSERT_EQ(rig.Waves().size(), 1u);
    EXPECT_FALSE(rig.Waves()[0].fromMemory);
    EXPECT_EQ(rig.Waves()[0].name, longName);
}

TEST(SoundCache, ClearForgetsEverySample) {
    WaveRig rig;
    rig.Play(Sample(1));
    rig.player.cache().Clear();
    EXPECT_THAT(rig.player.cache().Names(), IsEmpty());
    rig.Play(Sample(1));
    EXPECT_EQ(rig.files.reads[Sample(1)], 2);
}

// The wave still sounds although the counter saw no read: the audio gets the name and finds the
// file without going through files.
TEST(SoundCache, WithoutMemoryPlaybackSamplesGoByName) {
    WaveRig rig;
    rig.audio().SetPlaysWavesFromMemory(false);
    rig.Play(Sample(1));
    EXPECT_TRUE(rig.files.reads.empty());
    ASSERT_EQ(rig.Waves().size(), 1u);
    EXPECT_FALSE(rig.Waves()[0].fromMemory);
    EXPECT_TRUE(rig.Waves()[0].ok);
}

// --- playing ------------------------------------------------------------------------------------

TEST(WavePlayer, EachCategoryFollowsItsOption) {
    struct Case {
        SoundSwitches on;
        bool effectHeard, voiceHeard;
    } cases[] = {
        {{true, true}, true, true},
        {{true, false}, true, false},  // deals still sound, no totals spoken
        {{false, true}, false, true},
        {{false, false}, false, false},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the waves of one case out of the next one's list.
        WaveRig rig;
        rig.Play(Sample(1), 0, SoundCategory::kEffect, c.on);
        rig.Play(Sample(2), 0, SoundCategory::kVoice, c.on);
        std::vector<std::string> expected;
        if (c.effectHeard)
            expected.push_back(Sample(1));
        if (c.voiceHeard)
            expected.push_back(Sample(2));
        EXPECT_EQ(rig.audio().WavesHeard(), expected)
            << "effects " << c.on.effects << " voice " << c.on.voice;
        // Events also lists stops, so an empty log shows that a switched-off play does not even
        // cut the sample sounding.
        if (!c.on.effects && !c.on.voice) {
            EXPECT_THAT(rig.audio().Events(), IsEmpty()) << "nothing at all happens";
        }
    }
}

// The wait is asked for by the value 1 exactly, not by any nonzero value: 2 and -1 return at once.
// The wave's 640 bytes at 1000 bytes a second last 640 ms, and the virtual clock moves by just
// that.
TEST(WavePlayer, OnlySynchronousOneWaits) {
    for (int synchronous : {0, 1, 2, -1}) {
        WaveRig rig;
        rig.Write("../wav/long.wav", Wave(640));
        std::uint32_t start = rig.platform.timeGetTime();
        rig.Play("../wav/long.wav", synchronous);
        EXPECT_EQ(rig.platform.timeGetTime() - start, synchronous == 1 ? 640u : 0u)
            << "synchronous " << synchronous;
    }
}

TEST(WavePlayer, EveryPlayFirstCutsTheSampleSounding) {
    WaveRig rig;
    rig.Write("../wav/long.wav", Wave(5000));
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.Play("../wav/long.wav");
    rig.platform.AdvanceTime(250);
    rig.Play("../wav/none.wav");  // even a sample that cannot sound cuts the one before
    rig.platform.AdvanceTime(250);
    rig.Play(Sample(3));
    const auto& events = rig.audio().Events();
    int waves = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind != AudioEvent::Kind::kWave)
            continue;
        ++waves;
        // Guards the i - 1 below, which would wrap around if a wave were the first event.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(events[i - 1].kind, AudioEvent::Kind::kStopWaves) << "before wave " << waves;
        EXPECT_EQ(events[i - 1].time, events[i].time);
    }
    EXPECT_EQ(waves, 3);
    // The first wave would last 5000 ms, so an end at 250 shows that the missing file cut it, not
    // sample 3 at 500.
    EXPECT_EQ(rig.Waves()[0].until, t0 + 250);
}

// The 100 ms sample repeats until the empty name arrives at 3000. That call plays the dummy wave
// synchronously for its 20 ms and then stops the waves, hence 3020 at the end.
TEST(WavePlayer, VideoPokerLoopsUntilCalledWithNoFile) {
    WaveRig rig;
    rig.Write(std::string(gk::kDummyWave), Wave(20));
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.player.PlayEffect(Sample(1), true, true);
    rig.platform.AdvanceTime(3000);
    rig.player.PlayEffect({}, false, true);
    auto waves = rig.Waves();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0].how, plat::WavePlay::kLoop);
    EXPECT_EQ(waves[0].until, t0 + 3000);
    EXPECT_EQ(waves[1].name, gk::kDummyWave);
    EXPECT_EQ(waves[1].how, plat::WavePlay::kSync);
    EXPECT_EQ(rig.audio().Events().back().kind, AudioEvent::Kind::kStopWaves);
    EXPECT_EQ(rig.platform.timeGetTime(), t0 + 3020);
}

// Sample 2 logs no wave because its switch is off, while the empty name acts whatever the switch
// says. The dummy file is not written here, so it is logged but not heard.
TEST(WavePlayer, VideoPokerStopWorksWithEffectsSwitchedOff) {
    WaveRig rig;
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.player.PlayEffect(Sample(1), true, true);
    rig.platform.AdvanceTime(500);
    rig.player.PlayEffect(Sample(2), false, false);  // the option went off meanwhile
    rig.player.PlayEffect({}, false, false);
    auto waves = rig.Waves();
    ASSERT_EQ(waves.size(), 2u);  // the loop and the (missing) dummy
    EXPECT_EQ(waves[0].until, t0 + 500);
    EXPECT_THAT(rig.audio().WavesHeard(), ElementsAre(Sample(1)));
}

// The sample lasts 100 ms, yet the clock has not moved when the call returns.
TEST(WavePlayer, VideoPokerNeverWaits) {
    WaveRig rig;
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.player.PlayEffect(Sample(1), false, true);
    EXPECT_EQ(rig.platform.timeGetTime(), t0);
    EXPECT_EQ(rig.Waves().at(0).how, plat::WavePlay::kAsync);
}

}  // namespace
