/*
 * Reads the MIDI files back with a small parser and checks their musical shape: track count,
 * tempo, length, a shared ending on a bar line and notes that are all released. Parse turns the
 * events of each track into notes with a start and an end, and counts those that do not pair up.
 * The parameterised tests judge that result once per file, while the length in milliseconds comes
 * from the platform code. A last test compares the files with each other.
 */
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/SoundFileInfo.h"
#include "tests/assets/AssetFiles.h"

namespace {

// Both times are ticks from the start of the track, not deltas.
struct Note {
    std::uint32_t on, off;
    int channel, key;
};

// The defaults are what a file with a bad header yields; format stays -1, so the first assertion
// on it fails.
struct Smf {
    int format = -1, tracks = 0, division = 0;
    std::vector<std::uint32_t> trackEnds;
    std::vector<std::vector<Note>> notes;  // per track
    int unmatchedOffs = 0, hangingNotes = 0;
    bool tempo = false;
};

// Reads n bytes, at most 4, with the highest first, as MIDI files store numbers: 01 E0 gives 480.
// The caller must make sure that the bytes exist.
std::uint32_t Big(const std::vector<std::uint8_t>& f, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | f[at + static_cast<std::size_t>(i)];
    return v;
}

// Walks every event of every track; throws nothing, records what it finds.
Smf Parse(const std::vector<std::uint8_t>& f) {
    Smf smf;
    if (f.size() < 14 || std::string(f.begin(), f.begin() + 4) != "MThd")
        return smf;
    smf.format = static_cast<int>(Big(f, 8, 2));
    smf.tracks = static_cast<int>(Big(f, 10, 2));
    smf.division = static_cast<int>(Big(f, 12, 2));
    std::size_t at = 14;
    for (int t = 0; t < smf.tracks && at + 8 <= f.size(); ++t) {
        // The next track is found from this length and not from where the event loop stops.
        std::size_t end = at + 8 + Big(f, at + 4, 4);
        std::size_t p = at + 8;
        std::uint32_t tick = 0;
        std::uint8_t status = 0;
        // Maps channel and key to the tick of the note-on still waiting for its release. Like the
        // tick and the status, it starts afresh for each track.
        std::map<std::pair<int, int>, std::uint32_t> sounding;
        std::vector<Note> notes;
        bool ended = false;
        while (p < end && !ended) {
            std::uint32_t delta = 0;
            // Takes seven bits per byte until one has its top bit clear: 83 60 gives 3 * 128 + 96
            // = 480.
            do delta = delta << 7 | (f[p] & 0x7F);
            while (f[p++] & 0x80);
            tick += delta;
            // A byte below 0x80 is already data. The previous status then still applies, and p
            // must stay where it is.
            if (f[p] & 0x80)
                status = f[p++];
            // Meta events are skipped by their length, read as one byte, so their data must be
            // shorter than 128 bytes. Type 0x51 sets the tempo and 0x2F ends the track.
            if (status == 0xFF) {
                std::uint8_t type = f[p++];
                std::uint32_t len = f[p++];
                smf.tempo |= type == 0x51;
                ended = type == 0x2F;
                p += len;
                continue;
            }
            int channel = status & 0x0F, kind = status & 0xF0;
            // Program change and channel pressure have one data byte; the other channel messages
            // have two.
            if (kind == 0xC0 || kind == 0xD0) {
                p += 1;
                continue;
            }
            int key = f[p], velocity = f[p + 1];
            p += 2;
            // A note-on with velocity 0 is a release by the MIDI standard, so it falls through to
            // the branch below.
            if (kind == 0x90 && velocity > 0) {
                if (sounding.count({channel, key}))
                    ++smf.hangingNotes;  // struck again before it was released
                sounding[{channel, key}] = tick;
            } else if (kind == 0x80 || kind == 0x90) {
                auto it = sounding.find({channel, key});
                if (it == sounding.end()) {
                    ++smf.unmatchedOffs;
                } else {
                    notes.push_back({it->second, tick, channel, key});
                    sounding.erase(it);
                }
            }
        }
        smf.hangingNotes += static_cast<int>(sounding.size());
        // A track that runs out without its end event records 0, which cannot reach the 64 bars
        // asked for later.
        smf.trackEnds.push_back(ended ? tick : 0);
        smf.notes.push_back(notes);
        at = end;
    }
    return smf;
}

class MusicTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MusicTest, IsALoopingMultiChannelPieceOfOverAMinute) {
    auto bytes = assets_test::ReadFile(assets_test::kMidi + "/" + GetParam());
    Smf smf = Parse(bytes);
    ASSERT_EQ(smf.format, 1);
    ASSERT_GE(smf.tracks, 5);
    EXPECT_TRUE(smf.tempo);
    auto ms = plat::MidiLengthMs(bytes);
    ASSERT_TRUE(ms.has_value());
    EXPECT_GT(*ms, 60000u);
    EXPECT_LT(*ms, 300000u);

    // Every track ends at the same whole bar, with every note released: the loop is clean.
    const std::uint32_t bar = 4u * static_cast<std::uint32_t>(smf.division);
    ASSERT_EQ(smf.trackEnds.size(), static_cast<std::size_t>(smf.tracks));
    for (std::uint32_t end : smf.trackEnds) {
        EXPECT_EQ(end, smf.trackEnds[0]);
        EXPECT_EQ(end % bar, 0u);
    }
    EXPECT_GE(smf.trackEnds[0] / bar, 64u);
    EXPECT_EQ(smf.unmatchedOffs, 0);
    EXPECT_EQ(smf.hangingNotes, 0);

    std::set<int> channels;
    for (const auto& track : smf.notes)
        for (const Note& n : track) channels.insert(n.channel);
    // Channels count from 0 here, so 9 is the one General MIDI sets aside for percussion.
    EXPECT_TRUE(channels.count(9)) << "no drums on channel 10";
    EXPECT_GE(channels.size(), 4u);
}

TEST_P(MusicTest, TheMelodyComesBackInTheSecondASection) {
    Smf smf = Parse(assets_test::ReadFile(assets_test::kMidi + "/" + GetParam()));
    ASSERT_GE(smf.notes.size(), 2u);
    const std::uint32_t bar = 4u * static_cast<std::uint32_t>(smf.division);
    // The lead's rhythm in its first two bars and eight bars later.
    auto onsets = [&](std::uint32_t firstBar) {
        std::vector<std::uint32_t> out;
        for (const Note& n : smf.notes[1])
            if (n.on >= firstBar * bar && n.on < (firstBar + 2) * bar)
                out.push_back(n.on - firstBar * bar);
        return out;
    };
    // Without this, two empty lists would pass as a returning melody.
    EXPECT_GE(onsets(0).size(), 3u);
    EXPECT_EQ(onsets(0), onsets(8));
}

INSTANTIATE_TEST_SUITE_P(Tables, MusicTest,
                         ::testing::Values("casino02.mid", "casino03.mid", "casino04.mid"));

TEST(MusicFiles, EachTableHasItsOwnPiece) {
    auto a = assets_test::ReadFile(assets_test::kMidi + "/casino02.mid");
    auto b = assets_test::ReadFile(assets_test::kMidi + "/casino03.mid");
    auto c = assets_test::ReadFile(assets_test::kMidi + "/casino04.mid");
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
}

}  // namespace
