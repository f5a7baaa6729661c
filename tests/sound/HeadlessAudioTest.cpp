// The silent audio backend: lengths read from the files, virtual time, records, and the
// end notification of a MIDI piece.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/headless/SoundFileInfo.h"
#include "tests/sound/SoundFixtures.h"

namespace {

using namespace sound_fixtures;
using plat::AudioEvent;
using plat::MidiError;
using plat::MidiMode;
using plat::WavePlay;
using testing::ElementsAre;

// --- lengths from the files ---------------------------------------------------------------------

struct WaveCase {
    const char* what;
    Bytes file;
    std::optional<std::uint32_t> ms;
};

// Length in ms is data bytes * 1000 / byte rate, and the byte rate is samples a second * channels
// * bytes a sample. The stereo case has 44100 * 2 * 2 = 176400 bytes a second, so its 88200 bytes
// last 500 ms.
TEST(SoundFileInfo, WaveLengthIsDataOverByteRate) {
    Bytes list;
    PutId(list, "LIST");
    Put32Le(list, 3);  // odd size: a pad byte follows
    // Three bytes of content and the pad, which the size does not count. A reader that skips 3
    // bytes instead of 4 takes the pad for the start of the next chunk id and does not find the
    // data chunk.
    list.insert(list.end(), {'a', 'b', 'c', 0});
    // DataChunk takes the size to declare, then the number of bytes to put there. Where the two
    // differ, the bytes present decide: 10000 declared with 400 there gives 400 ms at 1000 bytes a
    // second, and a declared 0xFFFFFFFF with 300 there gives 300.
    const WaveCase cases[] = {
        {"8-bit mono", Riff({FmtChunk(22050, 1, 8), DataChunk(11025, 11025)}), 500},
        {"16-bit stereo", Riff({FmtChunk(44100, 2, 16), DataChunk(88200, 88200)}), 500},
        {"format after data", Riff({DataChunk(2000, 2000), FmtChunk(1000, 1, 8)}), 2000},
        {"padded chunk before", Riff({FmtChunk(1000, 1, 8), list, DataChunk(750, 750)}), 750},
        {"cut short: what is there", Riff({FmtChunk(1000, 1, 8), DataChunk(10000, 400)}), 400},
        {"streaming size", Riff({FmtChunk(1000, 1, 8), DataChunk(0xFFFFFFFF, 300)}), 300},
        {"empty data", Riff({FmtChunk(1000, 1, 8), DataChunk(0, 0)}), 0},
    };
    for (const WaveCase& c : cases) EXPECT_EQ(plat::WaveLengthMs(c.file), c.ms) << c.what;
}

TEST(SoundFileInfo, WhatIsNoWaveHasNoLength) {
    Bytes zeroRate = Riff({FmtChunk(0, 1, 8), DataChunk(100, 100)});
    Bytes shortFmt = Riff({DataChunk(100, 100)});
    PutId(shortFmt, "fmt ");
    Put32Le(shortFmt, 4);
    Put32Le(shortFmt, 1);
    Bytes notWave = Riff({FmtChunk(1000, 1, 8), DataChunk(100, 100)});
    notWave[8] = 'X';
    const WaveCase cases[] = {
        {"empty", {}, std::nullopt},
        {"RIFF alone", {'R', 'I', 'F', 'F'}, std::nullopt},
        {"not WAVE", notWave, std::nullopt},
        {"no format", Riff({DataChunk(100, 100)}), std::nullopt},
        {"format too short", shortFmt, std::nullopt},
        {"no data", Riff({FmtChunk(1000, 1, 8)}), std::nullopt},
        {"byte rate 0", zeroRate, std::nullopt},
        {"a MIDI file", Piece(1000), std::nullopt},
    };
    for (const WaveCase& c : cases) EXPECT_EQ(plat::WaveLengthMs(c.file), c.ms) << c.what;
}

struct MidiCase {
    const char* what;
    Bytes file;
    std::optional<std::uint32_t> ms;
};

// Ticks become time as ticks / division * tempo, with 500000 microseconds a quarter note until a
// tempo event says otherwise. Where the tempo changes midway, 480 ticks last 500 ms, then 960
// ticks at 250000 last another 500, which adds up to 1000.
TEST(SoundFileInfo, MidiLengthFollowsTicksAndTempo) {
    // 25 frames of 40 ticks: 1000 ticks a second.
    constexpr std::uint16_t kSmpte25 = static_cast<std::uint16_t>((0x100 - 25) << 8 | 40);
    Ev runningStatus{240, {60, 0}};  // a note off as note on, velocity 0, no status byte
    Ev sysex{0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}};
    // A program change has one data byte. A reader that takes two eats the first byte of the next
    // delta, and the 720 ticks to the end of the track come out wrong.
    Ev program{0, {0xC0, 5}};
    // Tracks of format 1 run side by side, so the longest decides the length and a tempo in one
    // rules the others: 192 ticks at 96 a quarter are 2 quarters, which last 2000 ms at the
    // 1000000 set in track 0.
    const MidiCase cases[] = {
        {"default tempo", Smf(0, 480, {Track({NoteOn(0), EndOfTrack(960)})}), 1000},
        {"tempo doubles midway",
         Smf(0, 480, {Track({Tempo(0, 500000), NoteOn(480), Tempo(0, 250000), EndOfTrack(960)})}),
         1000},
        {"tempo of track 0 governs track 1",
         Smf(1, 96,
             {Track({Tempo(0, 1000000), EndOfTrack(0)}), Track({NoteOn(0), EndOfTrack(192)})}),
         2000},
        {"longest track decides",
         Smf(1, 480,
             {Track({EndOfTrack(480)}), Track({EndOfTrack(1440)}), Track({EndOfTrack(960)})}),
         1500},
        {"running status, sysex, one-byte messages",
         Smf(0, 480, {Track({NoteOn(0), runningStatus, sysex, program, EndOfTrack(720)})}), 1000},
        {"SMPTE time", Smf(0, kSmpte25, {Track({Tempo(0, 250000), EndOfTrack(2500)})}), 2500},
        {"tempo after the end is ignored",
         Smf(1, 480, {Track({EndOfTrack(480)}), Track({Tempo(960, 100), EndOfTrack(0)})}), 1000},
    };
    for (const MidiCase& c : cases) EXPECT_EQ(plat::MidiLengthMs(c.file), c.ms) << c.what;
}

// The length of a damaged file is the time of the last event that could be read whole. The delta
// in front of a broken event does not count, so a note at tick 480 followed by damage at tick 960
// gives 500 ms.
TEST(SoundFileInfo, DamagedMidiKeepsTheTimeUpToTheDamage) {
    Bytes cut = Smf(0, 480, {Track({NoteOn(480), NoteOn(480), EndOfTrack(480)})});
    // A delta of 480 takes two bytes, so the end of track and the note before it are 5 bytes each.
    // Cutting 7 leaves the second note with its delta and status but without its two data bytes.
    cut.resize(cut.size() - 7);  // the last event and part of the one before are gone
    Bytes badStatus = Smf(0, 480, {Track({NoteOn(480), {480, {0xF8}}, EndOfTrack(480)})});
    Bytes noRunning = Smf(0, 480, {Track({{480, {60, 0}}, EndOfTrack(480)})});
    // A complete note at 960, then a delta whose fourth byte still says "more".
    Bytes longVarLen = Smf(
        0, 480,
        {Track({NoteOn(480), {480, {0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 0}}})});
    Bytes metaOverrun = Smf(0, 480, {Track({NoteOn(480), {480, {0xFF, 0x01, 0x7F, 'x'}}})});
    const MidiCase cases[] = {
        {"file cut in a track", cut, 500},
        {"real-time byte in a track", badStatus, 500},
        {"data byte without running status", noRunning, 0},
        {"delta of five bytes", longVarLen, 1000},
        {"meta event longer than its track", metaOverrun, 500},
        {"no end of track", Smf(0, 480, {Track({NoteOn(960)})}), 1000},
    };
    for (const MidiCase& c : cases) EXPECT_EQ(plat::MidiLengthMs(c.file), c.ms) << c.what;
}

// These files fail as a whole, unlike those with damage inside a track: without a usable format,
// division or track chunk there is no time to count, and the answer is empty instead of 0.
TEST(SoundFileInfo, WhatIsNoMidiHasNoLength) {
    Bytes format2 = Smf(2, 480, {Track({EndOfTrack(480)})});
    Bytes noTracks = Smf(0, 480, {});
    Bytes division0 = Smf(0, 0, {Track({EndOfTrack(480)})});
    Bytes badSmpte = Smf(0, 0xE700, {Track({EndOfTrack(480)})});  // 25 fps, 0 ticks a frame
    Bytes oddFps = Smf(0, 0xE004, {Track({EndOfTrack(480)})});    // 32 frames a second
    Bytes headerCut = Piece(1000);
    headerCut.resize(12);
    Bytes onlyOtherChunks = Smf(0, 480, {});
    // Bytes 10 and 11 hold the track count, high byte first. The chunk added below has a size of
    // 0, so a reader can step over it, but must not count it as the promised track.
    onlyOtherChunks[11] = 1;  // says one track, has none
    PutId(onlyOtherChunks, "XTRA");
    Put32Be(onlyOtherChunks, 0);
    const MidiCase cases[] = {
        {"empty", {}, std::nullopt},
        {"header cut", headerCut, std::nullopt},
        {"format 2", format2, std::nullopt},
        {"no tracks", noTracks, std::nullopt},
        {"division 0", division0, std::nullopt},
        {"SMPTE without ticks", badSmpte, std::nullopt},
        {"unknown frame rate", oddFps, std::nullopt},
        {"no track chunk", onlyOtherChunks, std::nullopt},
        {"a wave", Wave(100), std::nullopt},
    };
    for (const MidiCase& c : cases) EXPECT_EQ(plat::MidiLengthMs(c.file), c.ms) << c.what;
}

// Flipped, cut and random bytes: never a crash or a read past the end (the sanitizer build
// checks).
TEST(SoundFileInfo, GarbageNeverCrashes) {
    std::mt19937 random(7);
    // Good files as starting points let damaged copies get past the header checks and into the
    // chunk and event readers, which purely random bytes seldom reach.
    const Bytes seeds[] = {
        Smf(1, 480,
            {Track({Tempo(0, 400000), NoteOn(10), EndOfTrack(960)}),
             Track({NoteOn(0), {5, {0xF0, 0x02, 1, 0xF7}}, EndOfTrack(100)})}),
        Riff({FmtChunk(8000, 1, 8), DataChunk(800, 800)}),
    };
    for (const Bytes& seed : seeds) {
        for (int round = 0; round < 3000; ++round) {
            Bytes b = seed;
            // One to eight writes, at places that may coincide. They come before the resize
            // because the index is taken modulo the size, and a copy cut to 0 bytes would make
            // that a division by zero.
            int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i)
                b[random() % b.size()] = static_cast<std::uint8_t>(random());
            b.resize(random() % (b.size() + 1));
            (void)plat::WaveLengthMs(b);
            (void)plat::MidiLengthMs(b);
        }
    }
    for (int round = 0; round < 2000; ++round) {
        Bytes b(random() % 64);
        for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
        (void)plat::WaveLengthMs(b);
        (void)plat::MidiLengthMs(b);
    }
}

// --- waves --------------------------------------------------------------------------------------

TEST(HeadlessWaves, SynchronousWaveWaitsInVirtualTime) {
    SoundRig rig;
    Bytes wave = Wave(350);
    std::uint32_t start = rig.platform.timeGetTime();
    EXPECT_TRUE(rig.audio().PlayWave(wave, WavePlay::kAsync, "a"));
    EXPECT_EQ(rig.platform.timeGetTime(), start);
    EXPECT_TRUE(rig.audio().PlayWave(wave, WavePlay::kSync, "b"));
    EXPECT_EQ(rig.platform.timeGetTime(), start + 350);
    const AudioEvent& b = rig.audio().Events().back();
    EXPECT_EQ(b.time, start);
    EXPECT_EQ(b.until, start + 350);
    EXPECT_EQ(b.lengthMs, 350u);
}

// A failed play returns false and moves no time even when synchronous, yet it leaves a record:
// three attempts make three events, while the list of waves heard stays empty.
TEST(HeadlessWaves, WhatIsNoWaveStaysSilentAndTakesNoTime) {
    SoundRig rig;
    rig.Write("../wav/junk.wav", {1, 2, 3});
    std::uint32_t start = rig.platform.timeGetTime();
    EXPECT_FALSE(rig.audio().PlayWave(Bytes{'R', 'I', 'F', 'F'}, WavePlay::kSync, "cut"));
    EXPECT_FALSE(rig.audio().PlayWaveFile("../wav/junk.wav", WavePlay::kSync));
    EXPECT_FALSE(rig.audio().PlayWaveFile("../wav/missing.wav", WavePlay::kSync));
    EXPECT_EQ(rig.platform.timeGetTime(), start);
    EXPECT_TRUE(rig.audio().WavesHeard().empty());
    EXPECT_EQ(rig.audio().Events().size(), 3u);
}

TEST(HeadlessWaves, ANewSampleOrAStopEndsTheOneSounding) {
    SoundRig rig;
    rig.Write("../wav/b.wav", Wave(500));
    std::uint32_t t0 = rig.platform.timeGetTime();
    rig.audio().PlayWave(Wave(500), WavePlay::kAsync, "a");
    rig.platform.AdvanceTime(100);
    rig.audio().PlayWaveFile("../wav/b.wav", WavePlay::kLoop);
    rig.platform.AdvanceTime(2000);
    rig.audio().StopWaves();
    // The records are read after the last call because a later play or stop changes the end time
    // in an earlier one: the first wave would last to t0 + 500, but the loop that starts at 100
    // ends it there.
    const auto& events = rig.audio().Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].until, t0 + 100);
    EXPECT_FALSE(events[1].fromMemory);
    EXPECT_EQ(events[1].until, t0 + 2100);  // looped until stopped
    EXPECT_EQ(events[2].kind, AudioEvent::Kind::kStopWaves);
    EXPECT_THAT(rig.audio().WavesHeard(), ElementsAre("a", "../wav/b.wav"));
}

// --- MIDI ---------------------------------------------------------------------------------------

TEST(HeadlessMidi, OpenReportsMissingAndDamagedFiles) {
    SoundRig rig;
    rig.Write("../midi/junk.mid", {'M', 'T', 'h', 'd', 0});
    plat::MidiDevice device = 99;
    EXPECT_EQ(rig.audio().OpenMidi("../midi/none.mid", &device), MidiError::kFileNotFound);
    EXPECT_EQ(device, 0u);
    EXPECT_EQ(rig.audio().OpenMidi("../midi/junk.mid", &device), MidiError::kInvalidFile);
    EXPECT_EQ(device, 0u);
    MidiMode mode{};
    EXPECT_EQ(rig.audio().GetMidiMode(0, &mode), MidiError::kInvalidDevice);
    EXPECT_EQ(rig.audio().PlayMidi(7, 0, 0), MidiError::kInvalidDevice);
    EXPECT_EQ(rig.audio().OpenPieces(), 0u);
}

TEST(HeadlessMidi, PositionFollowsTheClockAndPauseHoldsIt) {
    SoundRig rig;
    rig.Write("../midi/a.mid", Piece(3000));
    plat::MidiDevice device = 0;
    ASSERT_EQ(rig.audio().OpenMidi("../midi/a.mid", &device), MidiError::kNone);
    std::uint32_t ms = 0;
    MidiMode mode{};
    rig.audio().GetMidiLength(device, &ms);
    EXPECT_EQ(ms, 3000u);
    rig.audio().GetMidiMode(device, &mode);
    EXPECT_EQ(mode, MidiMode::kStopped);

    rig.audio().PlayMidi(device, 0, 0);
    rig.platform.AdvanceTime(700);
    rig.audio().GetMidiPosition(device, &ms);
    EXPECT_EQ(ms, 700u);
    rig.audio().PauseMidi(device);
    rig.platform.AdvanceTime(5000);
    rig.audio().GetMidiPosition(device, &ms);
    EXPECT_EQ(ms, 700u);
    rig.audio().GetMidiMode(device, &mode);
    EXPECT_EQ(mode, MidiMode::kPaused);
    // The pause held the position at 700 for 5000 ms, so going on for 300 gives 1000. A position
    // counted from the time of the first play would take in the pause as well.
    rig.audio().ResumeMidi(device, 0);
    rig.platform.AdvanceTime(300);
    rig.audio().GetMidiPosition(device, &ms);
    EXPECT_EQ(ms, 1000u);
    rig.audio().PlayMidi(device, 2500, 0);
    rig.platform.AdvanceTime(1000);
    rig.audio().GetMidiPosition(device, &ms);
    EXPECT_EQ(ms, 3000u);
    rig.audio().GetMidiMode(device, &mode);
    EXPECT_EQ(mode, MidiMode::kStopped);
}

// A window that keeps the music notifications it gets.
struct NotifyWindow {
    // The handler captures this, so the object must stay at its address and live as long as
    // messages can reach the window. Do not copy or move it.
    explicit NotifyWindow(plat::HeadlessPlatform& p) {
        p.RegisterClass({"notify", 0, 0, true,
                         [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                             if (m == plat::MM_MCINOTIFY)
                                 got.push_back({w, l});
                             return plat::LRESULT{0};
                         }});
        hwnd = p.CreateWindow({"notify", "notify", 0, 0, 0, 10, 10});
    }
    plat::HWND hwnd = 0;
    std::vector<std::pair<plat::WPARAM, plat::LPARAM>> got;
};

void DispatchAll(plat::HeadlessPlatform& p) {
    plat::MSG msg;
    while (p.PeekMessage(&msg, true)) p.DispatchMessage(msg);
}

TEST(HeadlessMidi, WaitingWakesAtTheEndAndNotifiesOnce) {
    SoundRig rig;
    NotifyWindow window(rig.platform);
    rig.Write("../midi/a.mid", Piece(1200));
    plat::MidiDevice device = 0;
    rig.audio().OpenMidi("../midi/a.mid", &device);
    std::uint32_t start = rig.platform.timeGetTime();
    rig.audio().PlayMidi(device, 0, window.hwnd);

    // The wait may last 60000 ms but has to return when the piece ends, with the clock at 1200. If
    // it slept on, the notification would come late and looped music would have a gap.
    EXPECT_TRUE(rig.platform.WaitMessage(60000));
    EXPECT_EQ(rig.platform.timeGetTime(), start + 1200);  // not a moment later
    DispatchAll(rig.platform);
    ASSERT_EQ(window.got.size(), 1u);
    EXPECT_EQ(window.got[0].first, plat::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(window.got[0].second, static_cast<plat::LPARAM>(device));
    EXPECT_EQ(rig.audio().Events().back().kind, AudioEvent::Kind::kMidiEnd);
    EXPECT_EQ(rig.audio().Events().back().time, start + 1200);

    EXPECT_FALSE(rig.platform.WaitMessage(5000));  // it does not end twice
    EXPECT_TRUE(window.got.size() == 1);
}

TEST(HeadlessMidi, PausedStoppedOrClosedPiecesDoNotNotify) {
    SoundRig rig;
    NotifyWindow window(rig.platform);
    rig.Write("../midi/a.mid", Piece(1000));
    plat::MidiDevice a = 0, b = 0, c = 0;
    rig.audio().OpenMidi("../midi/a.mid", &a);
    rig.audio().OpenMidi("../midi/a.mid", &b);
    rig.audio().OpenMidi("../midi/a.mid", &c);
    EXPECT_NE(a, b);
    // Each piece gets a window to notify and is then paused, stopped or closed before its 1000 ms
    // are over. The 5000 ms below go well past that end, so a piece still running would show up.
    rig.audio().PlayMidi(a, 0, window.hwnd);
    rig.audio().PauseMidi(a);
    rig.audio().PlayMidi(b, 0, window.hwnd);
    rig.audio().StopMidi(b);
    rig.audio().PlayMidi(c, 0, window.hwnd);
    rig.audio().CloseMidi(c);
    rig.platform.AdvanceTime(5000);
    EXPECT_FALSE(rig.audio().Poll());
    DispatchAll(rig.platform);
    EXPECT_TRUE(window.got.empty());
}

TEST(HeadlessMidi, OnePiecePlaysAtATime) {
    SoundRig rig;
    rig.Write("../midi/a.mid", Piece(5000));
    plat::MidiDevice a = 0, b = 0;
    rig.audio().OpenMidi("../midi/a.mid", &a);
    rig.audio().OpenMidi("../midi/a.mid", &b);
    rig.audio().PlayMidi(a, 0, 0);
    rig.platform.AdvanceTime(100);
    // Starting b stops a where it is: a keeps its position of 100 ms, and its device stays open
    // and can still be asked.
    rig.audio().PlayMidi(b, 0, 0);
    MidiMode mode{};
    std::uint32_t position = 0;
    rig.audio().GetMidiMode(a, &mode);
    rig.audio().GetMidiPosition(a, &position);
    EXPECT_EQ(mode, MidiMode::kStopped);
    EXPECT_EQ(position, 100u);
}

}  // namespace
