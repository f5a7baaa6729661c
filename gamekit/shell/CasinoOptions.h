// The preferences every module shares, kept in "..\..\Casino.cfg" as five 16-bit fields.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/Files.h"

namespace gk {

// Stored and exchanged little-endian, copied whole.
static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct CasinoOptions {
    std::int16_t maximised = 1;
    std::int16_t animations = 1;
    std::int16_t soundEffects = 1;
    std::int16_t music = 1;
    std::int16_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(CasinoOptions) == 10);
static_assert(offsetof(CasinoOptions, maximised) == 0);
static_assert(offsetof(CasinoOptions, animations) == 2);
static_assert(offsetof(CasinoOptions, soundEffects) == 4);
static_assert(offsetof(CasinoOptions, music) == 6);
static_assert(offsetof(CasinoOptions, reserved) == 8);

inline constexpr const char* kCasinoOptionsPath = "..\\..\\Casino.cfg";

// Defaults overwritten by as many leading bytes as the file has (at most 10).
CasinoOptions LoadCasinoOptions(plat::Files& files);
// Replaces the file; silently does nothing when it cannot be written.
void SaveCasinoOptions(plat::Files& files, const CasinoOptions& options);

}  // namespace gk
