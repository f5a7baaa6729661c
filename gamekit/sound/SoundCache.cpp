/*
 * Keeps whole files in a fixed array of slots, searched in order for the exact name. Each hit or
 * load stamps its slot from a rising counter, so once no slot is free the smallest stamp marks the
 * one to reuse.
 */
#include "gamekit/sound/SoundCache.h"

#include <algorithm>

namespace gk {

void SoundCache::Clear() {
    for (Slot& slot : slots_) slot = Slot{};
}

const std::vector<std::uint8_t>* SoundCache::LookUp(std::string_view name) {
    audio_.StopWaves();
    // A longer name would be kept cut short and could stand for another file.
    if (name.size() > kMaxNameLength)
        return nullptr;
    for (Slot& slot : slots_) {
        if (slot.used && slot.name == name) {
            slot.stamp = ++uses_;
            return &slot.contents;
        }
    }
    Slot& slot = FreeOrLeastRecentlyUsed();
    // Emptied before the read, so a failed read leaves the slot free for the next file, though the
    // one it held is already gone.
    slot = Slot{};
    auto contents = files_.Read(name);
    if (!contents)
        return nullptr;
    slot.used = true;
    slot.name = name;
    slot.contents = std::move(*contents);
    slot.stamp = ++uses_;
    return &slot.contents;
}

SoundCache::Slot& SoundCache::FreeOrLeastRecentlyUsed() {
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.used; });
    if (free != slots_.end())
        return *free;
    return *std::min_element(slots_.begin(), slots_.end(),
                             [](const Slot& a, const Slot& b) { return a.stamp < b.stamp; });
}

std::vector<std::string> SoundCache::Names() const {
    std::vector<std::string> names;
    for (const Slot& slot : slots_)
        if (slot.used)
            names.push_back(slot.name);
    return names;
}

}  // namespace gk
