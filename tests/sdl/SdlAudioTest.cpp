// SdlAudio on SDL's dummy driver, on no device at all and silent by request: waves play,
// wait and stop, pieces play, pause, resume, stop and tell their end once per play.
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/SoundFont.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/MemoryFiles.h"

namespace {

using namespace std::chrono_literals;
using plat::MidiError;
using plat::MidiMode;
using plat::WavePlay;
using sound_fixtures::Piece;
using sound_fixtures::Wave;
using Clock = std::chrono::steady_clock;

// The three setups each parameterized test runs in: SDL's dummy driver, a driver name SDL does not
// have, and the silent option. Only the first has a device, so expectations about sound and
// blocking branch on it, while modes, positions and ends must be the same in all three.
enum class Output { kDummyDevice, kNoDriver, kSilent };

// The result becomes the last part of a test's name, where gtest takes only letters, digits and
// underscores.
const char* Name(Output output) {
    switch (output) {
        case Output::kDummyDevice:
            return "DummyDevice";
        case Output::kNoDriver:
            return "NoDriver";
        case Output::kSilent:
            return "Silent";
    }
    return "?";
}

// The ends reported by SDL's threads, waited for on the test's thread.
class EndLog {
  public:
    // The hook keeps a pointer to this log, so the log must outlive the SdlAudio that calls it.
    plat::SdlAudio::MidiEndHook Hook() {
        return [this](plat::HWND notify, plat::MidiDevice device) {
            std::lock_guard lock(mutex_);
            ends_.emplace_back(notify, device);
            changed_.notify_all();
        };
    }
    // Waits until count ends came, at most timeout; the ends so far.
    std::vector<std::pair<plat::HWND, plat::MidiDevice>> WaitFor(
        std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        // Ends that came before the call count too, as the condition is checked before the wait. A
        // timeout is no failure here: a caller that asks for one end more than it expects gets the
        // shorter list and so shows that no further end came.
        changed_.wait_for(lock, timeout, [&] { return ends_.size() >= count; });
        return ends_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<plat::HWND, plat::MidiDevice>> ends_;
};

class SdlAudioTest : public ::testing::TestWithParam<Output> {
  protected:
    void SetUp() override {
        // Set before SdlAudio is built, because SDL reads the variable when its audio starts. The
        // last argument overwrites what the environment or an earlier test left. The silent setup
        // names the dummy driver too, so there only the option keeps the device away.
        setenv("SDL_AUDIODRIVER", GetParam() == Output::kNoDriver ? "no-such-driver" : "dummy", 1);
        plat::SdlAudio::Options options;
        options.silent = GetParam() == Output::kSilent;
        options.musicCacheDir = "";  // every piece rendered afresh, nothing left on disk
        audio_.emplace(files_, ends_.Hook(), options);
    }
    void TearDown() override { audio_.reset(); }

    plat::SdlAudio& audio() { return *audio_; }
    // Each call writes the same path, so a second call replaces the file that a still open device
    // came from.
    plat::MidiDevice Open(std::uint32_t lengthMs) {
        files_.Write("..\\midi\\piece.mid", Piece(lengthMs));
        plat::MidiDevice device = 0;
        // EXPECT rather than ASSERT, as gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(audio().OpenMidi("..\\midi\\piece.mid", &device), MidiError::kNone);
        return device;
    }
    MidiMode Mode(plat::MidiDevice device) {
        // Starts from a mode that no test here expects, so a call that leaves it unset cannot pass
        // for a right answer.
        MidiMode mode = MidiMode::kNotReady;
        EXPECT_EQ(audio().GetMidiMode(device, &mode), MidiError::kNone);
        return mode;
    }
    std::uint32_t Position(plat::MidiDevice device) {
        std::uint32_t ms = 0;
        EXPECT_EQ(audio().GetMidiPosition(device, &ms), MidiError::kNone);
        return ms;
    }

    testing_support::MemoryFiles files_;
    EndLog ends_;
    // Declared last: it is built with the files and the log's hook, and members are destroyed in
    // reverse order, so both outlive it even without TearDown.
    std::optional<plat::SdlAudio> audio_;
};

TEST_P(SdlAudioTest, DeviceIsOpenOnlyOnTheDummyDriver) {
    EXPECT_EQ(audio().HasDevice(), GetParam() == Output::kDummyDevice);
    if (!audio().HasDevice()) {
        EXPECT_FALSE(audio().DeviceError().empty());
    }
}

TEST_P(SdlAudioTest, LeavesTheStopSignalsToTheProcess) {
    for (int signal : {SIGINT, SIGTERM}) {
        // SDL can put its own handlers on these two signals when it starts up, and then Ctrl+C
        // would no longer end the process. A null second argument makes sigaction only read the
        // current handler.
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

TEST_P(SdlAudioTest, SynchronousWaveWaitsForItsEndOnlyWithADevice) {
    auto start = Clock::now();
    EXPECT_TRUE(audio().PlayWave(Wave(400), WavePlay::kSync, "sync"));
    auto took = Clock::now() - start;
    if (audio().HasDevice()) {
        // The bound lies 50 ms below the wave's 400 ms to allow for timing slack; the upper one is
        // wide enough for a loaded machine.
        EXPECT_GE(took, 350ms);
        EXPECT_LT(took, 3s);
    } else {
        EXPECT_LT(took, 350ms);  // nothing to wait for: never blocks
    }
}

TEST_P(SdlAudioTest, AsynchronousAndLoopingWavesReturnAtOnceAndStop) {
    for (WavePlay how : {WavePlay::kAsync, WavePlay::kLoop}) {
        auto start = Clock::now();
        EXPECT_TRUE(audio().PlayWave(Wave(3000), how, "long"));
        // A call that waited for the wave would take 3 s, and a looping one would not return at
        // all.
        EXPECT_LT(Clock::now() - start, 1s);
        audio().StopWaves();
    }
    // A new sample after a stop still sounds to its end.
    EXPECT_TRUE(audio().PlayWave(Wave(50), WavePlay::kSync, "after"));
}

TEST_P(SdlAudioTest, WavesByNameResolveThroughTheFiles) {
    files_.Write("..\\wav\\chip.wav", Wave(30));
    EXPECT_TRUE(audio().PlayWaveFile("..\\wav\\chip.wav", WavePlay::kSync));
    EXPECT_FALSE(audio().PlayWaveFile("..\\wav\\missing.wav", WavePlay::kSync));
}

TEST_P(SdlAudioTest, DataThatIsNoWaveStaysSilent) {
    // In turn: no bytes, a header cut after its first tag, bytes without any tag, and a RIFF whose
    // only chunk is sample data. Each must be refused without a device as well, so the check
    // cannot depend on the output.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'R', 'I', 'F', 'F'},
        std::vector<std::uint8_t>(100, 0x55),
        sound_fixtures::Riff({sound_fixtures::DataChunk(10, 10)}),  // no format
    };
    for (const auto& bytes : bad) EXPECT_FALSE(audio().PlayWave(bytes, WavePlay::kSync, "bad"));
}

TEST_P(SdlAudioTest, PieceOpensWithItsLengthAndRefusesBadFiles) {
    plat::MidiDevice device = Open(700);
    ASSERT_NE(device, 0u);
    std::uint32_t length = 0;
    EXPECT_EQ(audio().GetMidiLength(device, &length), MidiError::kNone);
    EXPECT_EQ(length, 700u);
    EXPECT_EQ(Mode(device), MidiMode::kStopped);
    EXPECT_EQ(Position(device), 0u);

    // Starts at 99 so that the zero below shows the failed open cleared it.
    plat::MidiDevice other = 99;
    EXPECT_EQ(audio().OpenMidi("..\\midi\\none.mid", &other), MidiError::kFileNotFound);
    EXPECT_EQ(other, 0u);
    files_.Write("junk.mid", std::vector<std::uint8_t>(64, 0x42));
    EXPECT_EQ(audio().OpenMidi("junk.mid", &other), MidiError::kInvalidFile);

    EXPECT_EQ(audio().CloseMidi(device), MidiError::kNone);
    // A closed device number is refused with an error by later calls, not quietly ignored.
    EXPECT_EQ(audio().PlayMidi(device, 0, 7), MidiError::kInvalidDevice);
    EXPECT_EQ(audio().GetMidiLength(device, &length), MidiError::kInvalidDevice);
}

TEST_P(SdlAudioTest, PieceOfHoursOpensPlaysAndCloses) {
    // Sixteen seconds a beat, one tick a beat: five hours in a few bytes.
    files_.Write("hours.mid",
                 sound_fixtures::Smf(0, 1,
                                     {sound_fixtures::Track({sound_fixtures::Tempo(0, 16'000'000),
                                                             sound_fixtures::NoteOn(0),
                                                             sound_fixtures::EndOfTrack(1125)})}));
    plat::MidiDevice device = 0;
    ASSERT_EQ(audio().OpenMidi("hours.mid", &device), MidiError::kNone);
    std::uint32_t length = 0;
    EXPECT_EQ(audio().GetMidiLength(device, &length), MidiError::kNone);
    // 1125 beats of 16 s are 18,000 s, or 18,000,000 ms.
    EXPECT_EQ(length, 5u * 3600 * 1000);
    // Starts four hours in, at 14,400,000 ms; the position must count from there in every setup,
    // with or without sound.
    ASSERT_EQ(audio().PlayMidi(device, 4 * 3600 * 1000, 7), MidiError::kNone);
    EXPECT_GE(Position(device), 4u * 3600 * 1000);
    EXPECT_EQ(audio().CloseMidi(device), MidiError::kNone);
}

TEST_P(SdlAudioTest, PiecePlayedToItsEndNotifiesItsWindowOnce) {
    plat::MidiDevice device = Open(300);
    ASSERT_EQ(audio().PlayMidi(device, 0, 7), MidiError::kNone);
    EXPECT_EQ(Mode(device), MidiMode::kPlaying);
    auto ends = ends_.WaitFor(1, 5s);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::make_pair(plat::HWND{7}, device));
    EXPECT_EQ(Mode(device), MidiMode::kStopped);
    // The position stays at the piece's length after the end and does not go back to 0.
    EXPECT_EQ(Position(device), 300u);
    // Expected to time out: a second end for the same play would make the size 2.
    EXPECT_EQ(ends_.WaitFor(2, 300ms).size(), 1u);

    // Played again, it tells its end again: the music loops this way.
    ASSERT_EQ(audio().PlayMidi(device, 0, 8), MidiError::kNone);
    ends = ends_.WaitFor(2, 5s);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].first, plat::HWND{8});
}

// The piece is rendered off the caller's thread: a piece played at once is timed at once
// and sounds once rendered; one stopped or closed meanwhile never sounds.
TEST_P(SdlAudioTest, PiecePlayedWhileItIsRenderedSoundsOnceRendered) {
    plat::MidiDevice device = Open(3000);
    ASSERT_EQ(audio().PlayMidi(device, 0, 7), MidiError::kNone);
    EXPECT_EQ(Mode(device), MidiMode::kPlaying);
    // Without a device nothing ever sounds, so only the dummy device is waited for (the
    // audio thread takes the piece up in its own time, on a loaded machine too).
    const auto soundsSoon = [this] {
        // Without the dummy device this is a single look, which must find silence; with it, the
        // look is repeated every 10 ms for at most 5 s.
        bool sounded = audio().MusicSounding();
        for (auto until = Clock::now() + 5s;
             !sounded && GetParam() == Output::kDummyDevice && Clock::now() < until;
             std::this_thread::sleep_for(10ms))
            sounded = audio().MusicSounding();
        return sounded;
    };
    EXPECT_EQ(soundsSoon(), GetParam() == Output::kDummyDevice);
    EXPECT_EQ(audio().PauseMidi(device), MidiError::kNone);
    // Checked without polling, so the pause must have silenced the music by the time PauseMidi
    // returns.
    EXPECT_FALSE(audio().MusicSounding());
    EXPECT_EQ(audio().ResumeMidi(device, 7), MidiError::kNone);
    EXPECT_EQ(soundsSoon(), GetParam() == Output::kDummyDevice);
    EXPECT_EQ(audio().CloseMidi(device), MidiError::kNone);

    // Paused before it is rendered, it goes on from its place once resumed.
    plat::MidiDevice paused = Open(3000);
    ASSERT_EQ(audio().PlayMidi(paused, 0, 7), MidiError::kNone);
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(audio().PauseMidi(paused), MidiError::kNone);
    const std::uint32_t at = Position(paused);
    // Time for the rendering to get on, so that the silence afterwards is owed to the pause.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(audio().MusicSounding());
    ASSERT_EQ(audio().ResumeMidi(paused, 7), MidiError::kNone);
    // At least the paused place, not equal to it, because time runs again from the resume on.
    EXPECT_GE(Position(paused), at);
    EXPECT_EQ(Mode(paused), MidiMode::kPlaying);
    EXPECT_EQ(audio().CloseMidi(paused), MidiError::kNone);

    plat::MidiDevice stopped = Open(3000);
    ASSERT_EQ(audio().PlayMidi(stopped, 0, 7), MidiError::kNone);
    EXPECT_EQ(audio().StopMidi(stopped), MidiError::kNone);
    plat::MidiDevice closed = Open(3000);
    ASSERT_EQ(audio().PlayMidi(closed, 0, 7), MidiError::kNone);
    EXPECT_EQ(audio().CloseMidi(closed), MidiError::kNone);
    // Gives both renderings time to deliver samples; neither may start sounding late.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(audio().MusicSounding());
    EXPECT_EQ(Mode(stopped), MidiMode::kStopped);
}

TEST_P(SdlAudioTest, StoppedClosedOrReplayedPiecesDoNotNotifyForThatPlay) {
    plat::MidiDevice device = Open(400);
    ASSERT_EQ(audio().PlayMidi(device, 0, 7), MidiError::kNone);
    EXPECT_EQ(audio().StopMidi(device), MidiError::kNone);
    EXPECT_EQ(Mode(device), MidiMode::kStopped);

    // Replayed before its end: only the last play ends.
    ASSERT_EQ(audio().PlayMidi(device, 0, 7), MidiError::kNone);
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(audio().PlayMidi(device, 0, 9), MidiError::kNone);
    // Asks for two ends though one is right, so the full 2 s pass. The stopped play and the
    // replaced one were both due within 400 ms, and a stray end from either would show up here.
    auto ends = ends_.WaitFor(2, 2s);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, plat::HWND{9});

    plat::MidiDevice closing = Open(300);
    ASSERT_EQ(audio().PlayMidi(closing, 0, 7), MidiError::kNone);
    EXPECT_EQ(audio().CloseMidi(closing), MidiError::kNone);
    // Without a window to tell, nothing is told.
    ASSERT_EQ(audio().PlayMidi(device, 0, 0), MidiError::kNone);
    // The log keeps its ends for the whole test, so the one counted is still that of window 9. The
    // closed 300 ms piece and the 400 ms play without a window would both have ended within this
    // second.
    EXPECT_EQ(ends_.WaitFor(2, 1s).size(), 1u);
}

TEST_P(SdlAudioTest, PausedPieceKeepsItsPlaceAndGoesOnWhenResumed) {
    plat::MidiDevice device = Open(900);
    ASSERT_EQ(audio().PlayMidi(device, 0, 7), MidiError::kNone);
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(audio().PauseMidi(device), MidiError::kNone);
    EXPECT_EQ(Mode(device), MidiMode::kPaused);
    std::uint32_t at = Position(device);
    // 50 ms less than the sleep, to allow for timing slack.
    EXPECT_GE(at, 150u);
    std::this_thread::sleep_for(1200ms);  // past the end, had it gone on
    // Unpaused, 200 ms and 1200 ms would have carried it past its 900 ms.
    EXPECT_EQ(Position(device), at);
    // A zero timeout only reads what has already come.
    EXPECT_TRUE(ends_.WaitFor(1, 0ms).empty());

    ASSERT_EQ(audio().ResumeMidi(device, 7), MidiError::kNone);
    EXPECT_EQ(Mode(device), MidiMode::kPlaying);
    EXPECT_GE(Position(device), at);
    auto ends = ends_.WaitFor(1, 5s);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Mode(device), MidiMode::kStopped);
}

TEST_P(SdlAudioTest, PlayingOnePieceStopsTheOther) {
    plat::MidiDevice first = Open(5000);
    plat::MidiDevice second = Open(5000);
    ASSERT_EQ(audio().PlayMidi(first, 0, 7), MidiError::kNone);
    // Paused first, so the test shows that a waiting piece also loses its place to the new one and
    // becomes stopped, not just a playing one.
    ASSERT_EQ(audio().PauseMidi(first), MidiError::kNone);
    ASSERT_EQ(audio().PlayMidi(second, 0, 7), MidiError::kNone);
    EXPECT_EQ(Mode(first), MidiMode::kStopped);
    EXPECT_EQ(Mode(second), MidiMode::kPlaying);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SdlAudioTest,
                         ::testing::Values(Output::kDummyDevice, Output::kNoDriver,
                                           Output::kSilent),
                         [](const auto& param) { return std::string(Name(param.param)); });

TEST(SdlAudioSoundFont, FirstExistingCandidateIsChosen) {
    sound_fixtures::ScratchDir dir;
    auto font = dir.path() / "gm.sf2";
    {
        // The inner scope closes the stream, so the file is written out before the search.
        std::ofstream out(font);
        out << "x";
    }
    // The missing first candidate is passed over rather than ending the search.
    EXPECT_EQ(plat::FindSoundFont({(dir.path() / "none.sf2").string(), font.string()}),
              font.string());
    EXPECT_EQ(plat::FindSoundFont({dir.path().string()}), "");  // a directory is no font
    // With no candidates the answer is an empty path, the same as when none of them fits.
    EXPECT_EQ(plat::FindSoundFont({}), "");
}

}  // namespace
