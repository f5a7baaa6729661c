#include <algorithm>
#include <array>
#include <vector>

#include "assets/music/Parts.h"

namespace music {

namespace {

// A note of a two-bar motif: start and length in beats, height in steps of the key's scale
// above the phrase's anchor.
struct MotifNote {
    double start;
    double length;
    int step;
};
using Motif = std::vector<MotifNote>;

struct Rhythm {
    double start;
    double length;
};

// Two-bar rhythms that breathe: each leaves room at its end.
const std::vector<std::vector<Rhythm>> kRhythms = {
    {{0, 1}, {1, kAnd}, {1 + kAnd, 1 + 1.0 / 3}, {3, 1}, {4, 2.5}, {6 + kAnd, 1.0 / 3}},
    {{0, kAnd}, {kAnd, 1.0 / 3}, {1, 1}, {2, kAnd}, {2 + kAnd, 1 + 1.0 / 3}, {4, 3}},
    {{kAnd, 1.0 / 3},
     {1, kAnd},
     {1 + kAnd, 1.0 / 3},
     {2, 2},
     {4 + kAnd, 1.0 / 3},
     {5, kAnd},
     {5 + kAnd, 1 + 1.0 / 3}},
};
// The bridge sings in longer notes.
const std::vector<Rhythm> kBridgeRhythm = {{0, 2}, {2, 1}, {3, 1}, {4, 3}};

constexpr std::array<int, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};

int StepsToSemitones(int steps) {
    int octave = steps >= 0 ? steps / 7 : -((-steps + 6) / 7);
    int degree = steps - 7 * octave;
    return 12 * octave + kMajorScale[static_cast<std::size_t>(degree)];
}

// An arch: up through the first half, down after, in small steps.
Motif MakeMotif(const std::vector<Rhythm>& rhythm, Rng& rng) {
    Motif m;
    int step = rng.Below(3);
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
        m.push_back({rhythm[i].start, rhythm[i].length, step});
        // Up to the peak, then down, now and then turning back for one note.
        int direction = i < rhythm.size() / 2 ? 1 : -1;
        if (rng.Chance(20))
            direction = -direction;
        step = std::clamp(step + direction * (1 + rng.Below(2)), -2, 6);
    }
    return m;
}

// The motif again with its end changed: the last note moves up and lands an eighth late.
Motif Vary(Motif m, Rng& rng) {
    if (m.size() >= 2) {
        MotifNote& lastNote = m.back();
        lastNote.step += 2;
        if (lastNote.start + kAnd + 0.5 < 8)
            lastNote.start += kAnd;
        m[m.size() / 2].step += rng.Chance(50) ? 1 : -1;
    }
    return m;
}

// The end of an eight-bar section: a long chord tone, then a pickup into the next.
Motif Cadence(int landing) {
    return {{0, 3, landing},
            {6 + kAnd, 1.0 / 3, landing + 3},
            {7, kAnd, landing + 2},
            {7 + kAnd, 1.0 / 3, landing + 1}};
}

// In the second chorus long notes get a neighbour note before the next one.
Motif Ornament(Motif m, Rng& rng) {
    Motif out;
    for (const MotifNote& n : m) {
        if (n.length >= 1 && rng.Chance(55)) {
            out.push_back({n.start, n.length - 1.0 / 3, n.step});
            out.push_back({n.start + n.length - 1.0 / 3, 1.0 / 3, n.step + 1});
        } else {
            out.push_back(n);
        }
    }
    return out;
}

class Lead {
  public:
    Lead(Track& track, const Tune& tune) : track_(track), tune_(tune) {}

    void Play(const Motif& motif, int firstBar, int anchorSteps, int shiftSteps) {
        for (const MotifNote& n : motif) {
            int bar = firstBar + static_cast<int>(n.start / 4);
            double beat = n.start - 4 * (bar - firstBar);
            if (bar >= kBars)
                continue;
            Chord c = ChordAt(bar, static_cast<int>(beat));
            int rootPitch = tune_.tonic + c.root;
            int target = tune_.tonic + StepsToSemitones(anchorSteps + n.step + shiftSteps);
            bool strong = (beat == 0 || beat == 2) || n.length >= 1;
            int pitch =
                Nearest(target, rootPitch, strong ? ChordTones(c.quality) : ScaleOf(c.quality));
            pitch = std::clamp(pitch, tune_.tonic - 1, tune_.tonic + 21);
            int velocity = SectionVelocity(bar) + (strong ? 6 : 0) + (n.length >= 2 ? 4 : 0);
            track_.Note(TickAt(bar, beat), Ticks(n.length * 0.92), kLeadChannel, pitch, velocity);
        }
    }

  private:
    Track& track_;
    const Tune& tune_;
};

}  // namespace

// AABA with a motif for the A sections and one for the bridge, each stated, sequenced a
// step lower, varied and closed; the second chorus ornaments the same lines.
void WriteMelody(Track& track, const Tune& tune, Rng& rng) {
    const Motif a = MakeMotif(kRhythms[static_cast<std::size_t>(rng.Below(3))], rng);
    const Motif aVaried = Vary(a, rng);
    const Motif b = MakeMotif(kBridgeRhythm, rng);
    Lead lead(track, tune);
    for (int chorus = 0; chorus < kChoruses; ++chorus)
        for (int section = 0; section < 4; ++section) {
            int first = chorus * kBarsPerChorus + section * 8;
            bool bridge = section == 2;
            const Motif& main = bridge ? b : a;
            const Motif& varied = bridge ? Vary(b, rng) : aVaried;
            int anchor = bridge ? 4 : 2;
            auto dress = [&](const Motif& m) { return chorus == 0 ? m : Ornament(m, rng); };
            lead.Play(dress(main), first, anchor, 0);
            lead.Play(dress(main), first + 2, anchor, -1);
            lead.Play(dress(varied), first + 4, anchor, bridge ? 1 : 0);
            // Close on the third of the key (A sections) or lead up to the dominant.
            lead.Play(Cadence(bridge ? 4 : 2), first + 6, 0, 0);
        }
}

}  // namespace music
