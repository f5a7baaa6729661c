// What a module's server side hands the main client before each answer it sends: its
// player's balance and the saved game that would bring the module back to that moment.
// The main client keeps the latest and writes it out as "db_savef" only when the module
// ends without handing back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace gk {

static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct SavedGameHeader {
    char magic[4] = {'S', 'A', 'V', 'E'};
    std::int32_t version = 1;
    double balance = 0.0;  // the module's own balance, stakes it only reserved included
};
#pragma pack(pop)
static_assert(sizeof(SavedGameHeader) == 16);
static_assert(offsetof(SavedGameHeader, version) == 4);
static_assert(offsetof(SavedGameHeader, balance) == 8);

struct SavedGameFrame {
    double balance = 0.0;
    std::vector<std::uint8_t> store;  // the records of "db_savef"
};

inline std::vector<std::uint8_t> EncodeSavedGameFrame(const SavedGameFrame& frame) {
    SavedGameHeader header;
    header.balance = frame.balance;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&header);
    std::vector<std::uint8_t> bytes(raw, raw + sizeof header);
    bytes.insert(bytes.end(), frame.store.begin(), frame.store.end());
    return bytes;
}

// None unless the block starts with a header of this version.
inline std::optional<SavedGameFrame> DecodeSavedGameFrame(const void* data, std::size_t size) {
    SavedGameHeader header;
    if (data == nullptr || size < sizeof header)
        return std::nullopt;
    std::memcpy(&header, data, sizeof header);
    const SavedGameHeader expected;
    if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
        header.version != expected.version)
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return SavedGameFrame{header.balance,
                          std::vector<std::uint8_t>(bytes + sizeof header, bytes + size)};
}

}  // namespace gk
