#include "assets/sound/Effects.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "assets/sound/Wave.h"

namespace sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A fixed noise source, so every build writes the same samples.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// A resonant band-pass (the usual biquad of audio cookbooks).
class BandPass {
  public:
    BandPass(double centre, double q) {
        double w = kTwoPi * centre / kSampleRate, alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double Step(double x) {
        double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

int Samples(double seconds) {
    return static_cast<int>(seconds * kSampleRate);
}

double Seconds(int i) {
    return static_cast<double>(i) / kSampleRate;
}

// Mixes a decaying partial into the buffer from the start time on.
void Partial(std::vector<double>& out, double start, double freq, double amp, double decay) {
    for (int i = Samples(start); i < static_cast<int>(out.size()); ++i) {
        double t = Seconds(i) - start;
        out[static_cast<std::size_t>(i)] +=
            amp * std::exp(-t / decay) * std::sin(kTwoPi * freq * t);
    }
}

// The last milliseconds fade to nothing so the sample ends without a click.
void FadeOut(std::vector<double>& out, double seconds) {
    int n = Samples(seconds);
    for (int k = 0; k < n && k < static_cast<int>(out.size()); ++k)
        out[out.size() - 1 - static_cast<std::size_t>(k)] *= static_cast<double>(k) / n;
}

}  // namespace

std::vector<double> CardDealt() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.080)));
    Noise noise(0x5EED01);
    BandPass slide(1800, 0.7), snap(3200, 1.2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // A short slide of the card over the felt, then the snap as it lands.
        double slideEnv = t < 0.018 ? 0.25 * t / 0.018 : 0.25 * std::exp(-(t - 0.018) / 0.006);
        double snapEnv = t < 0.018 ? 0 : std::exp(-(t - 0.018) / 0.012);
        double n = noise.Next();
        out[i] = slide.Step(n) * slideEnv + snap.Step(n) * snapEnv;
    }
    // The dull thud of the felt under it.
    Partial(out, 0.018, 170, 0.10, 0.015);
    FadeOut(out, 0.010);
    return out;
}

std::vector<double> ChipsClick() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.120)));
    Noise noise(0xC41F);
    // Two knocks of clay on clay, the second softer and a little lower.
    struct Knock {
        double at, amp, pitch;
    };
    for (Knock k : {Knock{0.002, 1.0, 1.0}, Knock{0.052, 0.7, 0.93}}) {
        Partial(out, k.at, 2450 * k.pitch, 0.55 * k.amp, 0.010);
        Partial(out, k.at, 3900 * k.pitch, 0.35 * k.amp, 0.007);
        Partial(out, k.at, 5600 * k.pitch, 0.25 * k.amp, 0.004);
        BandPass click(4000 * k.pitch, 0.9);
        for (int i = Samples(k.at); i < Samples(k.at + 0.006); ++i) {
            double t = Seconds(i) - k.at;
            out[static_cast<std::size_t>(i)] +=
                0.6 * k.amp * std::exp(-t / 0.0015) * click.Step(noise.Next());
        }
    }
    FadeOut(out, 0.012);
    return out;
}

std::vector<double> ButtonClick() {
    std::vector<double> out(static_cast<std::size_t>(Samples(0.050)));
    Noise noise(0xB077);
    BandPass tick(2200, 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        out[i] = 0.5 * std::exp(-t / 0.002) * tick.Step(noise.Next());
    }
    Partial(out, 0.0, 1150, 0.6, 0.006);
    Partial(out, 0.0, 520, 0.3, 0.009);
    FadeOut(out, 0.008);
    return out;
}

}  // namespace sound
