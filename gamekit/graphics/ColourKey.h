// Transparent blits take the key colour as its index plus bit 24, so that index 0 can be a
// key too; -1 means opaque.
#pragma once

#include <cstdint>

namespace gk {

inline constexpr int kOpaque = -1;
inline constexpr int kKeyFlag = 16777216;

constexpr int MakeKey(std::uint8_t index) {
    return kKeyFlag + index;
}
constexpr bool IsOpaque(int key) {
    return key == kOpaque;
}
constexpr std::uint8_t KeyIndex(int key) {
    return static_cast<std::uint8_t>(key & 0xFF);
}

}  // namespace gk
