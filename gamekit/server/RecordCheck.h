// What every game's check of a saved record shares: the table limits its amounts are held
// to. A saved record comes from a file anyone can write; nothing of it is used unchecked.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/Money.h"

namespace gk {

struct TableLimits {
    double min = 0;
    double max = 0;
};

// GetBetLimit of both names: 0, or the lookup's error.
int ReadTableLimits(MoneyOps& money, int user, const char* minName, const char* maxName,
                    TableLimits* limits);
// Limits kept in a record: not read yet (both zero) or the table's.
bool AreKeptLimits(double min, double max, const TableLimits& table);
// Zero, or an amount within the limits (both inclusive).
bool IsZeroOrWithin(double amount, const TableLimits& limits);

// Copies a saved image into a record of its type: false for an image of another size.
template <typename Record>
bool CopyImage(std::span<const std::uint8_t> image, Record* record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (image.size() != sizeof(Record))
        return false;
    std::memcpy(static_cast<void*>(record), image.data(), sizeof(Record));
    return true;
}

// The fault `check` finds in the image held to the table limits of the two names.
template <typename Record>
std::string_view LimitedRecordFault(std::span<const std::uint8_t> image, MoneyOps& money, int user,
                                    const char* minName, const char* maxName,
                                    std::string_view (*check)(const Record&, const TableLimits&)) {
    Record saved;
    if (!CopyImage(image, &saved))
        return frame::kRecordSize;
    TableLimits table;
    if (ReadTableLimits(money, user, minName, maxName, &table) != 0)
        return frame::kRecordNoLimits;
    return check(saved, table);
}

}  // namespace gk
