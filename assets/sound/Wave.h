// Mono 16-bit PCM wave files at the modules' rate, and the levels they are written at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound {

inline constexpr int kSampleRate = 22050;

// Samples in -1..1 scaled so the loudest is at the peak (dBFS, negative), then written as a
// RIFF/WAVE file. Throws std::runtime_error on failure.
void WriteWave(const std::string& path, std::vector<double> samples, double peakDb);

std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples);

}  // namespace sound
