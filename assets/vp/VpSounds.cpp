/*
 * Synthesises the machine's sounds as sample vectors, computed from sines and exponential decays.
 * The coin sounds are built by AddAt, which mixes several Ring strikes into one buffer; the others
 * fill theirs directly. Sums may go beyond 1, since the caller passes them to WriteWave, which
 * scales to a peak.
 */
#include "assets/vp/VpSounds.h"

#include <cmath>
#include <numbers>

#include "assets/sound/Wave.h"

namespace vpsound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

int Samples(double seconds) {
    // Fractions are cut off: 0.07 s is 1543.5 samples and gives 1543.
    return static_cast<int>(seconds * sound::kSampleRate);
}

double At(int i) {
    return static_cast<double>(i) / sound::kSampleRate;
}

// A struck metal bar: partials that are not harmonics, the high ones dying first.
double Ring(double t, double base, double decay) {
    // Pairs of frequency ratio and level. The ratio also multiplies the decay: at a decay of 9 the
    // lowest partial fades with a time constant of 111 ms, the highest with 12 ms.
    static constexpr double kPartials[][2] = {{1.0, 1.0}, {2.76, 0.6}, {5.4, 0.35}, {8.93, 0.2}};
    double v = 0;
    for (const auto& [ratio, level] : kPartials)
        v += level * std::sin(kTwoPi * base * ratio * t) * std::exp(-t * decay * ratio);
    return v;
}

// The voice hears time from its own start, not the buffer's. It is a plain function pointer, so
// the lambdas passed in cannot capture anything.
void AddAt(std::vector<double>& out, double start, double seconds, double (*voice)(double),
           double level) {
    const int from = Samples(start);
    for (int i = 0; i < Samples(seconds); ++i) {
        const auto k = static_cast<std::size_t>(from + i);
        // Lengths are rounded separately, so a strike may run past the buffer; the excess is
        // dropped.
        if (k < out.size())
            out[k] += level * voice(At(i));
    }
}

}  // namespace

std::vector<double> ButtonBeep() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.07)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = At(static_cast<int>(i));
        // A 2 ms ramp from zero avoids a click at the start.
        const double attack = std::min(1.0, t / 0.002);
        out[i] = attack * std::exp(-t * 60) *
                 (std::sin(kTwoPi * 1320 * t) + 0.3 * std::sin(kTwoPi * 2640 * t));
    }
    return out;
}

std::vector<double> HoldChirp() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.12)));
    // The phase is summed step by step because the pitch changes. Multiplying the current pitch by
    // t instead would sweep up to 2640 Hz.
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = At(static_cast<int>(i));
        // Rising from 880 to 1760 Hz: the card is taken up.
        phase += kTwoPi * (880 + 880 * t / 0.12) / sound::kSampleRate;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t * 22);
        out[i] = envelope * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
    return out;
}

std::vector<double> FlipLoop() {
    // Four ticks in 200 ms; each dies away well before the next, so the end meets the start.
    constexpr int kTicks = 4;
    const int period = Samples(0.05);
    // Sized from the whole-sample period, 4 × 1102 = 4408, so the ticks fill the buffer exactly
    // and the loop has no gap.
    std::vector<double> out(static_cast<std::size_t>(period * kTicks));
    for (int k = 0; k < kTicks; ++k)
        for (int i = 0; i < period; ++i) {
            const double t = At(i);
            const double tick = std::exp(-t * 400) * std::sin(kTwoPi * 2200 * t) +
                                0.4 * std::exp(-t * 150) * std::sin(kTwoPi * 640 * t);
            out[static_cast<std::size_t>(k * period + i)] = (k % 2 == 0 ? 1.0 : 0.8) * tick;
        }
    return out;
}

std::vector<double> CoinDrop() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.55)));
    // One strike and two weaker bounces, slightly off in pitch and quicker to die. Each start plus
    // its length makes 0.55 s, so all ring to the end.
    AddAt(
        out, 0.0, 0.55, [](double t) { return Ring(t, 2400, 9); }, 1.0);
    AddAt(
        out, 0.12, 0.43, [](double t) { return Ring(t, 2410, 14); }, 0.45);
    AddAt(
        out, 0.19, 0.36, [](double t) { return Ring(t, 2390, 20); }, 0.2);
    return out;
}

std::vector<double> CoinsInTray() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.16)));
    AddAt(
        out, 0.0, 0.16, [](double t) { return Ring(t, 3100, 30); }, 1.0);
    AddAt(
        out, 0.045, 0.115, [](double t) { return Ring(t, 2700, 34); }, 0.8);
    AddAt(
        out, 0.095, 0.065, [](double t) { return Ring(t, 3400, 40); }, 0.7);
    // The last samples fade, so the next cycle's sample starts clean.
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Counts down to one sample, not zero. Only the last 10 ms are scaled, and the final
        // sample keeps about 0.5 percent.
        const double left = At(static_cast<int>(out.size() - i));
        out[i] *= std::min(1.0, left / 0.01);
    }
    return out;
}

}  // namespace vpsound
