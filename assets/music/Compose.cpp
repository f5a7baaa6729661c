/*
 * Assembles a whole MIDI file from a Tune: a conductor track for tempo and meter, then four
 * instrument tracks that the Write functions fill and EncodeSmf joins. The random streams all
 * derive from tune.seed. SectionVelocity gives the parts a common loudness curve by bar.
 */
#include "assets/music/Parts.h"
#include "assets/music/Tune.h"

namespace music {

int SectionVelocity(int bar) {
    // Bar 48 opens the second bridge: 78 + 6 = 84. The closing bar, 63, gets 72 + 6 - 14 = 64.
    constexpr int kBySection[4] = {66, 70, 78, 72};
    int chorus = bar / kBarsPerChorus;
    int section = (bar % kBarsPerChorus) / 8;
    int v = kBySection[section] + 6 * chorus;
    if (bar >= kBars - 8)
        v -= (bar - (kBars - 8)) * 2;  // the last A settles before the piece starts over
    return v;
}

namespace {

void SetUpChannel(Track& t, int channel, int program, int volume, int pan, int reverb) {
    // A negative program, as the drums pass, sends no program change.
    if (program >= 0)
        t.Program(0, channel, program);
    t.Control(0, channel, 7, volume);
    t.Control(0, channel, 10, pan);
    t.Control(0, channel, 91, reverb);
}

}  // namespace

std::vector<std::uint8_t> Compose(const Tune& tune) {
    Rng rng(tune.seed);
    Track conductor(tune.title);
    conductor.Tempo(0, tune.bpm);
    // The denominator is a power of two, so 4 and 2 mean 4/4.
    conductor.TimeSignature(0, 4, 2);

    Track lead("Lead"), comp("Comping"), bass("Bass"), drums("Drums");
    SetUpChannel(lead, kLeadChannel, tune.leadProgram, 96, 76, 60);
    SetUpChannel(comp, kCompChannel, tune.compProgram, 78, 48, 50);
    SetUpChannel(bass, kBassChannel, tune.bassProgram, 104, 64, 20);
    SetUpChannel(drums, kDrumChannel, -1, 84, 64, 40);
    // Each part draws from its own stream, so changing one leaves the others as they were.
    Rng leadRng(rng.Next()), compRng(rng.Next()), bassRng(rng.Next()), drumRng(rng.Next());
    WriteMelody(lead, tune, leadRng);
    WriteComping(comp, tune, compRng);
    WriteBass(bass, tune, bassRng);
    WriteDrums(drums, drumRng);

    std::uint32_t end = static_cast<std::uint32_t>(kBars) * kBarTicks;
    return EncodeSmf({conductor, lead, comp, bass, drums}, kTicksPerQuarter, end);
}

}  // namespace music
