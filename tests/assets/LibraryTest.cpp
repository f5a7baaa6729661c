// The generators' building blocks, on small fixtures where their faults would show.
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "assets/art/Palette.h"
#include "assets/music/Harmony.h"
#include "assets/music/Midi.h"

namespace {

using art::Canvas;
using art::Rgb;

// Magenta and cyan, the reserved colours that take the first two entries of the palettes below.
constexpr Rgb kKeyA{255, 0, 255}, kKeyB{0, 255, 255};

TEST(Palette, ReservedColoursComeFirstAndNoTwoEntriesAreAlike) {
    // The canvas holds only 66 colours: 64 shades in one row, the background and one key. Most of
    // the 256 entries therefore have to be filled in, and must still differ from each other.
    Canvas c(64, 4, {10, 20, 30});
    for (int x = 0; x < 64; ++x) c.Set(x, 1, {static_cast<std::uint8_t>(4 * x), 100, 0});
    c.Set(0, 2, kKeyA);
    art::Palette p = art::BuildPalette(c, {kKeyA, kKeyB, {255, 255, 255}});
    EXPECT_EQ(p[0], kKeyA);
    EXPECT_EQ(p[1], kKeyB);
    EXPECT_EQ(p[2], (Rgb{255, 255, 255}));
    std::set<std::uint32_t> seen;
    for (Rgb e : p) seen.insert(std::uint32_t{e.r} << 16 | std::uint32_t{e.g} << 8 | e.b);
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Palette, ColoursNearAKeyNeverBecomeTheKey) {
    Canvas c(3, 1);
    c.Set(0, 0, kKeyA);
    c.Set(1, 0, {254, 1, 254});  // almost the key: an anti-aliased edge next to it
    c.Set(2, 0, {120, 60, 30});
    art::Palette p = art::BuildPalette(c, {kKeyA, kKeyB});
    // The 2 is the number of reserved entries at the front. Only the exact key pixel may get index
    // 0; a near miss with an index below 2 would be taken for a key when drawn.
    std::vector<std::uint8_t> q = art::Quantise(c, p, 2);
    EXPECT_EQ(q[0], 0);
    EXPECT_GE(q[1], 2);
    EXPECT_GE(q[2], 2);
}

TEST(Palette, RecolouringAnEntryKeepsTheOthersDistinct) {
    Canvas c(2, 1);
    c.Set(0, 0, {0, 0, 0});  // a visible black, which the key is about to be shown as
    c.Set(1, 0, {200, 10, 10});
    art::Palette p = art::BuildPalette(c, {kKeyA, kKeyB});
    // Makes sure that black has an entry of its own past the keys, or the recolouring below would
    // prove nothing.
    ASSERT_NE(std::find(p.begin() + 2, p.end(), Rgb{0, 0, 0}), p.end());
    // Black is now wanted in entry 0 while another entry holds it, so that other entry has to
    // change for all 256 to stay distinct.
    art::Recolour(p, 0, {0, 0, 0});
    EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(std::count(p.begin(), p.end(), Rgb{0, 0, 0}), 1);
    std::set<std::uint32_t> seen;
    for (Rgb e : p) seen.insert(std::uint32_t{e.r} << 16 | std::uint32_t{e.g} << 8 | e.b);
    EXPECT_EQ(seen.size(), 256u);
}

// The bytes of the first event after the track name, delta time included.
std::vector<std::uint8_t> FirstEvent(const music::Track& t, std::uint32_t end) {
    std::vector<std::uint8_t> chunk = t.Encode(end);
    // Byte 11 is the length of the name, read as a single byte, so names must be shorter than 128
    // bytes. With an empty name the first event starts at byte 12.
    std::size_t at = 8 + 4 + chunk[11];  // header, then 00 FF 03 len name
    return {chunk.begin() + static_cast<std::ptrdiff_t>(at), chunk.end()};
}

// Each byte carries seven bits, the highest first, and all but the last have the top bit set: 128
// is 1 * 128 + 0, hence 81 00. The cases lie on both sides of the points where a byte is added.
TEST(Midi, DeltaTimesUseTheVariableLengthForm) {
    struct Case {
        std::uint32_t tick;
        std::vector<std::uint8_t> delta;
    };
    for (const Case& c :
         {Case{0, {0x00}}, Case{127, {0x7F}}, Case{128, {0x81, 0x00}}, Case{16383, {0xFF, 0x7F}},
          Case{16384, {0x81, 0x80, 0x00}}, Case{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}}) {
        music::Track t("");
        t.Control(c.tick, 0, 7, 100);
        std::vector<std::uint8_t> e = FirstEvent(t, c.tick + 1);
        ASSERT_GE(e.size(), c.delta.size() + 3);
        EXPECT_EQ(std::vector<std::uint8_t>(
                      e.begin(), e.begin() + static_cast<std::ptrdiff_t>(c.delta.size())),
                  c.delta)
            << c.tick;
        // A control change on channel 0. Finding its status right here shows that the delta has no
        // extra bytes.
        EXPECT_EQ(e[c.delta.size()], 0xB0);
    }
}

TEST(Midi, ARepeatedKeyIsReleasedBeforeItSoundsAgainAndTheEndCutsHeldNotes) {
    music::Track t("t");
    // The second argument is a length, so the second note below would last until 1440.
    t.Note(0, 480, 0, 60, 90);
    t.Note(480, 960, 0, 60, 90);  // runs past the end at 960
    std::vector<std::uint8_t> chunk = t.Encode(960);
    std::vector<std::uint8_t> body(chunk.begin() + 8 + 4 + 1, chunk.end());
    // 480 is 3 * 128 + 96, which gives the delta 83 60.
    const std::vector<std::uint8_t> expected = {0x00, 0x90, 60,   90,      // on at 0
                                                0x83, 0x60, 0x80, 60,  0,  // off at 480 ...
                                                0x00, 0x90, 60,   90,      // ... before the next on
                                                0x83, 0x60, 0x80, 60,  0,  // cut at the end, 960
                                                0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(body, expected);
}

TEST(Harmony, NearestFindsTheClosestChordTone) {
    struct Case {
        int target, root;
        std::vector<int> tones;
        int expected;
    };
    // Tones are semitones above the root, and may be moved by octaves: for 59 over 62, the 7 gives
    // 69 and an octave lower 57, which is 2 away while 62 is 3 away. For 62 over 60, both 60 and
    // 64 are 2 away and the lower one wins.
    for (const Case& c :
         {Case{60, 60, {0, 4, 7}, 60}, Case{61, 60, {0, 4, 7}, 60}, Case{62, 60, {0, 4, 7}, 60},
          Case{66, 60, {0, 4, 7}, 67}, Case{59, 62, {0, 3, 7}, 57}, Case{70, 67, {10}, 65}})
        EXPECT_EQ(music::Nearest(c.target, c.root, c.tones), c.expected)
            << c.target << " over " << c.root;
}

}  // namespace
