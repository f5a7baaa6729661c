// Result codes of the money, limit and save-store operations, and their texts.
#pragma once

#include <string_view>

namespace gk {

inline constexpr int DB_OK = 0;
inline constexpr int DB_INVALID_DATA_ERR = -1;
inline constexpr int DB_NOT_UNIQUE_ERR = -2;
inline constexpr int DB_CUSTOMER_NOT_FOUND_ERR = -3;
inline constexpr int DB_INVALID_CONTENT_ERR = -4;
inline constexpr int DB_NO_CREDITCARD_ERR = -5;
inline constexpr int DB_ACCOUNT_NOT_ZERO_ERR = -6;
inline constexpr int DB_INVALID_CARD_ERR = -7;
inline constexpr int DB_NOT_ENOUGH_MONEY_ERR = -8;
inline constexpr int DB_UNKNOWN_LIMIT = -16;  // a betting-limit name not in the table
inline constexpr int DB_NOT_FOUND = -18;      // no such save record, or no save store

// "DB_NOT_ENOUGH_MONEY_ERR" and the others; "UNKNOWN DB ERROR" for any other code.
std::string_view DbErrorText(int code);

}  // namespace gk
