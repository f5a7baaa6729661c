/*
 * Turns floating-point samples into mono 16-bit wave files. WriteWave scales to the requested
 * peak, converts to integers and hands them to EncodeWave, whose bytes go to disk in a single
 * call. EncodeWave does no scaling, so it also accepts silence, which WriteWave refuses.
 */
#include "assets/sound/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "assets/common/AtomicFile.h"

namespace sound {

namespace {

#pragma pack(push, 1)
struct WaveHeader {
    char riff[4] = {'R', 'I', 'F', 'F'};
    std::uint32_t riffSize = 0;
    char wave[4] = {'W', 'A', 'V', 'E'};
    char fmt[4] = {'f', 'm', 't', ' '};
    std::uint32_t fmtSize = 16;
    std::uint16_t format = 1;  // PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = kSampleRate;
    std::uint32_t byteRate = kSampleRate * 2;
    std::uint16_t blockAlign = 2;
    std::uint16_t bits = 16;
    char data[4] = {'d', 'a', 't', 'a'};
    std::uint32_t dataSize = 0;
};
#pragma pack(pop)
// The header is copied as raw bytes, so padding between its fields would shift the rest of the
// file.
static_assert(sizeof(WaveHeader) == 44);
static_assert(offsetof(WaveHeader, fmtSize) == 16);
static_assert(offsetof(WaveHeader, rate) == 24);
static_assert(offsetof(WaveHeader, dataSize) == 40);

}  // namespace

std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples) {
    WaveHeader h;
    h.dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own 8-byte chunk head: 441 samples give 882 data bytes and 918
    // here.
    h.riffSize = h.dataSize + sizeof(WaveHeader) - 8;
    std::vector<std::uint8_t> out(sizeof(WaveHeader) + h.dataSize);
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + sizeof h, samples.data(), h.dataSize);
    return out;
}

void WriteWave(const std::string& path, std::vector<double> samples, double peakDb) {
    double loudest = 0;
    for (double s : samples) loudest = std::max(loudest, std::abs(s));
    // Empty input ends here too; going on would divide by zero below.
    if (loudest == 0)
        throw std::runtime_error("silent sound: " + path);
    // At -6 dB with a loudest sample of 2.0 the gain is about 0.25, which puts that sample at
    // 16422.
    double gain = std::pow(10.0, peakDb / 20.0) / loudest;
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (double s : samples)
        pcm.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767.0)));
    assets::WriteFileAtomically(path, EncodeWave(pcm));
}

}  // namespace sound
