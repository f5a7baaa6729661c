// Background music: the loop by end notification, pause and resume with the module's
// activation, the watchdog, and files that are missing or damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gamekit/sound/MusicPlayer.h"
#include "tests/sound/SoundFixtures.h"

namespace {

using namespace sound_fixtures;
using plat::AudioEvent;
using plat::MidiError;
using plat::MidiMode;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kMusic = "../midi/casino02.mid";

// A module window that routes activation and music notifications as the shell does.
struct MusicRig : SoundRig {
    // The base SoundRig is built first, so the platform exists when the player takes its audio,
    // and is destroyed last, so the player can still close its piece. The window handler captures
    // this, so the rig must not be copied or moved.
    MusicRig() : player(platform.audio()) {
        platform.RegisterClass({"music", 0, 0, true,
                                [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                                    if (m == plat::WM_ACTIVATEAPP)
                                        player.FocusChange(h, w == 0);
                                    if (m == plat::MM_MCINOTIFY)
                                        player.Notify(h, l);
                                    return plat::LRESULT{0};
                                }});
        window = platform.CreateWindow({"music", "music", 0, 0, 0, 10, 10});
    }
    // The message loop for ms of virtual time; a flood of messages fails the test.
    void Run(std::uint32_t ms) {
        std::uint32_t end = platform.timeGetTime() + ms;
        int budget = 10000;
        for (;;) {
            plat::MSG msg;
            // The queue has to be empty before the wait: handling an end notification restarts the
            // piece, and the end of that new round is what the wait must wake for.
            while (platform.PeekMessage(&msg, true)) {
                platform.DispatchMessage(msg);
                if (--budget == 0) {
                    ADD_FAILURE() << "messages keep coming without time passing";
                    return;
                }
            }
            // The signed difference stays right when the 32-bit clock wraps: with end at 5 and the
            // time at 0xFFFFFFFB it gives 10. A time past the end turns negative and stops the
            // loop, where an unsigned difference would ask for a huge wait.
            auto left = static_cast<std::int32_t>(end - platform.timeGetTime());
            if (left <= 0)
                break;
            platform.WaitMessage(static_cast<std::uint32_t>(left));
        }
    }
    void Activate(bool active) {
        // Posting only queues the message. Running for 0 ms then delivers it and returns without a
        // wait.
        platform.PostMessage(window, plat::WM_ACTIVATEAPP, active ? 1 : 0, 0);
        Run(0);
    }
    // When each play from the beginning happened, relative to t0.
    std::vector<std::uint32_t> PlaysFromStart(std::uint32_t t0) {
        // A resume has its own kind and a play from the middle a fromMs above 0, so neither counts
        // as a new round.
        std::vector<std::uint32_t> times;
        for (const AudioEvent& e : audio().Events())
            if (e.kind == AudioEvent::Kind::kMidiPlay && e.ok && e.fromMs == 0)
                times.push_back(e.time - t0);
        return times;
    }
    std::vector<AudioEvent::Kind> Kinds() {
        std::vector<AudioEvent::Kind> kinds;
        for (const AudioEvent& e : audio().Events()) kinds.push_back(e.kind);
        return kinds;
    }
    std::uint32_t Position() {
        std::uint32_t ms = 0;
        audio().GetMidiPosition(player.device(), &ms);
        return ms;
    }
    MidiMode Mode() {
        MidiMode mode{};
        audio().GetMidiMode(player.device(), &mode);
        return mode;
    }

    gk::MusicPlayer player;
    plat::HWND window = 0;
};

TEST(Music, LoopsOnItsEndNotification) {
    MusicRig rig;
    rig.Write(kMusic, Piece(1000));
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.player.OpenAndPlay(rig.window, kMusic);
    EXPECT_NE(rig.player.device(), 0u);
    EXPECT_EQ(rig.player.length(), 1000u);
    EXPECT_EQ(rig.player.lastError(), MidiError::kNone);
    // The ends at 1000, 2000 and 3000 start the next round in the same virtual millisecond, which
    // leaves 500 ms for the fourth.
    rig.Run(3500);
    EXPECT_THAT(rig.PlaysFromStart(t0), ElementsAre(0, 1000, 2000, 3000));
    EXPECT_EQ(rig.Position(), 500u);
    EXPECT_EQ(rig.audio().OpenPieces(), 1u);
}

TEST(Music, BackgroundPausesAndComingBackResumesWhereItStopped) {
    MusicRig rig;
    rig.Write(kMusic, Piece(2000));
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.player.OpenAndPlay(rig.window, kMusic);
    rig.Run(600);
    rig.Activate(false);
    EXPECT_TRUE(rig.player.paused());
    EXPECT_EQ(rig.Mode(), MidiMode::kPaused);
    rig.Run(10000);
    EXPECT_EQ(rig.Position(), 600u);
    EXPECT_THAT(rig.PlaysFromStart(t0), ElementsAre(0));  // no end, no loop while away

    rig.Activate(true);
    EXPECT_FALSE(rig.player.paused());
    EXPECT_EQ(rig.Mode(), MidiMode::kPlaying);
    // The piece goes on from 600 after 10000 ms away, so it ends at 600 + 10000 + 1400 = 12000,
    // where the second round starts.
    rig.Run(1000);
    EXPECT_EQ(rig.Position(), 1600u);
    rig.Run(400);  // the rest of the piece, then the loop
    EXPECT_THAT(rig.PlaysFromStart(t0), ElementsAre(0, 12000));
}

TEST(Music, ActivationChangesOnlyWhatFitsTheMode) {
    MusicRig rig;
    rig.Write(kMusic, Piece(2000));
    rig.player.OpenAndPlay(rig.window, kMusic);
    rig.Activate(true);  // already playing: nothing to resume
    rig.player.Close();
    rig.Activate(false);  // closed: nothing to pause
    EXPECT_FALSE(rig.player.paused());
    EXPECT_THAT(rig.Kinds(), ElementsAre(AudioEvent::Kind::kMidiOpen, AudioEvent::Kind::kMidiPlay,
                                         AudioEvent::Kind::kMidiClose));
}

TEST(Music, NotificationWhilePausedOrForAnotherDeviceIsIgnored) {
    MusicRig rig;
    rig.Write(kMusic, Piece(2000));
    rig.player.OpenAndPlay(rig.window, kMusic);
    rig.Activate(false);
    // From here the resume must be the one record. A play among the events would mean that a
    // notification had restarted music that was paused or still running.
    rig.audio().ClearEvents();
    rig.player.Notify(rig.window, static_cast<plat::LPARAM>(rig.player.device()));
    rig.Activate(true);
    rig.player.Notify(rig.window, static_cast<plat::LPARAM>(rig.player.device() + 1));
    EXPECT_THAT(rig.Kinds(), ElementsAre(AudioEvent::Kind::kMidiResume));
}

TEST(Music, WatchdogLeavesPlayingMusicAlone) {
    MusicRig rig;
    rig.Write(kMusic, Piece(8000));
    rig.player.OpenAndPlay(rig.window, kMusic);
    rig.Run(5000);
    rig.audio().ClearEvents();
    rig.player.Watchdog(rig.window, kMusic);
    EXPECT_THAT(rig.audio().Events(), IsEmpty());
}

TEST(Music, WatchdogStartsAgainMusicThatRanOut) {
    MusicRig rig;
    rig.Write(kMusic, Piece(1000));
    rig.player.OpenAndPlay(0, kMusic);  // its end notification went nowhere
    plat::MidiDevice first = rig.player.device();
    rig.Run(5000);
    EXPECT_EQ(rig.Mode(), MidiMode::kStopped);
    rig.audio().ClearEvents();
    std::uint32_t t = rig.platform.timeGetTime();
    // A stopped device tells the watchdog that the piece ran out. It closes the old device before
    // it opens the new one, so the count of open pieces stays at 1.
    rig.player.Watchdog(rig.window, kMusic);
    EXPECT_THAT(rig.Kinds(), ElementsAre(AudioEvent::Kind::kMidiClose, AudioEvent::Kind::kMidiOpen,
                                         AudioEvent::Kind::kMidiPlay));
    EXPECT_EQ(rig.audio().Events().front().device, first);
    EXPECT_EQ(rig.audio().OpenPieces(), 1u);
    EXPECT_EQ(rig.Mode(), MidiMode::kPlaying);
    rig.Run(2500);  // this time the notifications reach the window
    EXPECT_THAT(rig.PlaysFromStart(t), ElementsAre(0, 1000, 2000));
}

TEST(Music, WatchdogDoesNotRestartMusicTheModulePaused) {
    MusicRig rig;
    rig.Write(kMusic, Piece(1000));
    rig.player.OpenAndPlay(0, kMusic);
    rig.Activate(false);
    // The device plays on behind the player's back and has run out after the 3000 ms. By its mode
    // alone it looks like music to restart, so the player's own paused flag has to hold the
    // watchdog off.
    rig.audio().ResumeMidi(rig.player.device(), 0);  // the device went on by itself
    rig.Run(3000);
    rig.audio().ClearEvents();
    rig.player.Watchdog(rig.window, kMusic);
    EXPECT_THAT(rig.audio().Events(), IsEmpty());
    EXPECT_TRUE(rig.player.paused());
}

TEST(Music, WatchdogDoesNothingForClosedMusicOrFailedQueries) {
    MusicRig rig;
    rig.Write(kMusic, Piece(1000));
    rig.player.Watchdog(rig.window, kMusic);  // never opened
    rig.player.OpenAndPlay(0, kMusic);
    rig.Run(3000);
    // When the mode cannot be read, the watchdog keeps the error and leaves the device alone,
    // although this piece has in fact run out. A failed query is no proof of a stop.
    rig.audio().SetMidiStatusFails(true);
    rig.audio().ClearEvents();
    rig.player.Watchdog(rig.window, kMusic);
    EXPECT_EQ(rig.player.lastError(), MidiError::kHardware);
    rig.audio().SetMidiStatusFails(false);
    rig.player.Close();
    EXPECT_TRUE(rig.player.closed());
    EXPECT_EQ(rig.player.device(), 0u);
    rig.player.Watchdog(rig.window, kMusic);
    EXPECT_THAT(rig.Kinds(), ElementsAre(AudioEvent::Kind::kMidiClose));
}

TEST(Music, MissingOrDamagedFileStaysSilentWithoutRetrying) {
    for (bool damaged : {false, true}) {
        MusicRig rig;
        if (damaged)
            rig.Write(kMusic, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0});
        rig.player.OpenAndPlay(rig.window, kMusic);
        EXPECT_EQ(rig.player.device(), 0u);
        EXPECT_EQ(rig.player.lastError(),
                  damaged ? MidiError::kInvalidFile : MidiError::kFileNotFound);
        rig.Activate(false);
        rig.Activate(true);
        // The player has no device and reports 0, the same number as this lParam. The match must
        // not be taken for the end of a piece.
        rig.player.Notify(rig.window, 0);
        rig.player.Watchdog(rig.window, kMusic);
        rig.Run(10000);
        // The failed open leaves a record of its own. A retry by activation, notification or
        // watchdog would add another.
        EXPECT_THAT(rig.Kinds(), ElementsAre(AudioEvent::Kind::kMidiOpen));
    }
}

TEST(Music, PlayThatFailsClosesTheDevice) {
    MusicRig rig;
    rig.Write(kMusic, Piece(1000));
    rig.audio().SetMidiPlayFails(true);
    rig.player.OpenAndPlay(rig.window, kMusic);
    EXPECT_EQ(rig.player.device(), 0u);
    EXPECT_EQ(rig.audio().OpenPieces(), 0u);
    EXPECT_EQ(rig.player.lastError(), MidiError::kHardware);
    // Being closed is not the same as having no device: after a failed start the device is 0 and
    // this is still false.
    EXPECT_FALSE(rig.player.closed());
}

TEST(Music, OpeningAgainClosesThePieceThatWasOpen) {
    MusicRig rig;
    rig.Write(kMusic, Piece(1000));
    rig.player.OpenAndPlay(rig.window, kMusic);
    rig.player.OpenAndPlay(rig.window, kMusic);
    EXPECT_EQ(rig.audio().OpenPieces(), 1u);
    // This takes the second opening past its end at 1000 and into its next round, which must not
    // leave another piece open.
    rig.Run(1500);
    EXPECT_EQ(rig.audio().OpenPieces(), 1u);
}

TEST(Music, PieceWithoutLengthDoesNotSpin) {
    MusicRig rig;
    rig.Write(kMusic, Smf(0, 480, {Track({EndOfTrack(0)})}));
    std::uint32_t t0 = rig.platform.timeGetTime();
    // The piece ends at the moment it starts. Were it looped on that end, one notification would
    // bring the next without time passing, and Run would use up its budget of 10000 messages.
    rig.player.OpenAndPlay(rig.window, kMusic);
    EXPECT_EQ(rig.player.length(), 0u);
    rig.Run(1000);
    EXPECT_THAT(rig.PlaysFromStart(t0), ElementsAre(0));
}

TEST(Music, PlayerClosesItsPieceWhenItGoes) {
    SoundRig rig;
    rig.Write(kMusic, Piece(1000));
    {
        // The inner scope ends the player while the audio lives on, so the count of open pieces
        // can still be read after the destructor has run.
        gk::MusicPlayer player(rig.audio());
        player.OpenAndPlay(0, kMusic);
        EXPECT_EQ(rig.audio().OpenPieces(), 1u);
    }
    EXPECT_EQ(rig.audio().OpenPieces(), 0u);
}

}  // namespace
