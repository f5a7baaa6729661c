/*
 * Holds the black jack sound files to the format, loudness and length listed for them in a table.
 * A small parser walks the chunks of a WAVE file and hands out its format fields and 16-bit
 * samples, from which the peaks are measured in decibels; the length comes from the platform's own
 * reader. A second test compares the recordings of the totals byte for byte.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/SoundFileInfo.h"
#include "tests/assets/AssetFiles.h"

namespace {

using assets_test::ReadFile;

// The fields stay 0 when the file has no usable format chunk, and the format checks in the test
// then fail.
struct Pcm {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

// The format chunk and the samples of a RIFF/WAVE file; none when it is not one.
std::optional<Pcm> ReadPcm(const std::vector<std::uint8_t>& f) {
    // The size is tested first, so that both comparisons stay inside the bytes. The length field
    // between the two marks, at offset 4, is not looked at.
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 ||
        std::memcmp(f.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Pcm pcm;
    bool data = false;
    for (std::size_t at = 12; at + 8 <= f.size();) {
        std::uint32_t size;
        std::memcpy(&size, f.data() + at + 4, 4);
        const std::uint8_t* body = f.data() + at + 8;
        // A chunk that claims more bytes than are left makes the whole file unreadable. This must
        // come before the copies from body.
        if (at + 8 + size > f.size())
            return std::nullopt;
        // 16 bytes are needed because the last field read, the bits per sample, ends at offset 14
        // + 2.
        if (std::memcmp(f.data() + at, "fmt ", 4) == 0 && size >= 16) {
            std::memcpy(&pcm.format, body, 2);
            std::memcpy(&pcm.channels, body + 2, 2);
            std::memcpy(&pcm.rate, body + 4, 4);
            std::memcpy(&pcm.bits, body + 14, 2);
        } else if (std::memcmp(f.data() + at, "data", 4) == 0) {
            // Taken as 16-bit samples whatever the format chunk says; the caller checks bits. An
            // odd last byte is dropped: a size of 5 gives 2 samples.
            pcm.samples.resize(size / 2);
            std::memcpy(pcm.samples.data(), body, pcm.samples.size() * 2);
            data = true;
        }
        // Chunks start at even offsets, so an odd one is followed by a pad byte its size does not
        // count: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!data)
        return std::nullopt;
    return pcm;
}

// The loudest sample of [from, to) in decibels below full scale: 32767 gives 0 and 16384 about -6.
// Silence or an empty range gives -200, since the logarithm of 0 is no usable number. Widening to
// int first lets -32768 have an absolute value.
double PeakDb(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::abs(int{s[i]}));
    return peak == 0 ? -200.0 : 20.0 * std::log10(peak / 32767.0);
}

struct Sample {
    std::string name;
    double peakDb;
    int minMs, maxMs;
};

std::vector<Sample> BlackJackSamples() {
    std::vector<Sample> s = {
        {"Deal", -9, 40, 150},       {"chip", -9, 60, 200},      {"button", -9, 20, 100},
        {"PlaceBet", -3, 600, 1999}, {"BJack", -3, 300, 1999},   {"Bust", -3, 150, 1999},
        {"Insuranc", -3, 300, 1999}, {"PlyWins", -3, 300, 1999}, {"DeaWins", -3, 300, 1999},
        {"Push", -3, 150, 1999},     {"inswins", -3, 300, 1999}};
    // The spoken totals, 2 to 26, are files named by their number.
    for (int total = 2; total <= 26; ++total) s.push_back({std::to_string(total), -3, 150, 1999});
    return s;
}

TEST(SoundFiles, EveryBlackJackSampleIsShortMonoPcmAtItsLevel) {
    // 441 samples, which is 20 ms only at the rate of 22050 that is checked below.
    constexpr std::size_t kTwentyMs = 22050 / 50;
    for (const Sample& s : BlackJackSamples()) {
        SCOPED_TRACE(s.name);
        auto bytes = ReadFile(assets_test::kWav + "/" + s.name + ".wav");
        auto pcm = ReadPcm(bytes);
        // An ASSERT, since the lines after it read through pcm.
        ASSERT_TRUE(pcm.has_value());
        EXPECT_EQ(pcm->format, 1);
        EXPECT_EQ(pcm->channels, 1);
        EXPECT_EQ(pcm->bits, 16);
        EXPECT_EQ(pcm->rate, 22050u);
        auto ms = plat::WaveLengthMs(bytes);
        ASSERT_TRUE(ms.has_value());
        EXPECT_GE(static_cast<int>(*ms), s.minMs);
        EXPECT_LE(static_cast<int>(*ms), s.maxMs);
        EXPECT_NEAR(PeakDb(pcm->samples, 0, pcm->samples.size()), s.peakDb, 0.5);
        // Trimmed: sound within the first and the last 20 ms, no silent lead-in or tail.
        EXPECT_GT(PeakDb(pcm->samples, 0, kTwentyMs), -50.0);
        EXPECT_GT(PeakDb(pcm->samples, pcm->samples.size() - kTwentyMs, pcm->samples.size()),
                  -60.0);
    }
}

TEST(SoundFiles, NumbersAreSpokenDifferently) {
    // Each total is its own recording, not one file copied under many names.
    std::vector<std::vector<std::uint8_t>> seen;
    for (int total = 2; total <= 26; ++total) {
        auto bytes = ReadFile(assets_test::kWav + "/" + std::to_string(total) + ".wav");
        // Comparing with the earlier files only still covers each pair once.
        for (const auto& other : seen) EXPECT_NE(bytes, other) << total;
        seen.push_back(bytes);
    }
}

}  // namespace
