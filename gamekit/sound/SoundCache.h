// Wave files kept in memory so that a sample plays without touching the disk: 15 slots,
// the least recently used one given up when a new file needs room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"

namespace gk {

class SoundCache {
  public:
    static constexpr std::size_t kSlots = 15;
    static constexpr std::size_t kMaxNameLength = 128;

    SoundCache(plat::Audio& audio, plat::Files& files) : audio_(audio), files_(files) {}

    // Frees every slot (at start-up and at the end).
    void Clear();
    // Stops the sample that is sounding, then returns the file's whole contents, read now
    // or kept from before; null when it cannot be read, or its name is too long to keep.
    // Valid until the next look-up or Clear.
    const std::vector<std::uint8_t>* LookUp(std::string_view name);

    // Names held now, for tests and diagnostics.
    std::vector<std::string> Names() const;

  private:
    struct Slot {
        bool used = false;
        std::uint64_t stamp = 0;
        std::string name;
        std::vector<std::uint8_t> contents;
    };

    Slot& FreeOrLeastRecentlyUsed();

    plat::Audio& audio_;
    plat::Files& files_;
    std::array<Slot, kSlots> slots_;
    std::uint64_t uses_ = 0;
};

}  // namespace gk
