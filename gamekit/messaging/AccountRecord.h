// The player's record as the main client hands it over: name, mode and balance.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gk {

// Stored and exchanged little-endian, copied whole.
static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct AccountRecord {
    char user[21] = {};  // zero-terminated, at most 20 characters
    char mode[20] = {};  // zero-terminated; "OFFLINE" is play-for-fun
    double balance = 0.0;
};
#pragma pack(pop)
static_assert(sizeof(AccountRecord) == 49);
static_assert(offsetof(AccountRecord, user) == 0);
static_assert(offsetof(AccountRecord, mode) == 21);
static_assert(offsetof(AccountRecord, balance) == 41);

inline constexpr std::string_view kOfflineMode = "OFFLINE";

// Reads a received record: none when fewer than 49 bytes arrived or the balance is not a
// number; a name or mode without its terminator is cut to fit its field.
std::optional<AccountRecord> ParseAccountRecord(const void* data, std::size_t size);

// The text of a received kind 1 or 2 message: up to its terminator, or all size bytes
// when the terminator is missing, so nothing past the block is ever read.
std::string_view ReceivedText(const void* data, std::size_t size);

}  // namespace gk
