// The account log as the log dialog lists it: the records of a GETORDERLOG answer, newest
// (last in the answer) at the top, each value in its column's form.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gk {
class Endpoint;
}  // namespace gk

namespace cash {

struct LogColumn {
    std::string_view header;
    int width;  // pixels
    std::string_view tag;
};
inline constexpr std::size_t kLogColumnCount = 7;
inline constexpr std::array<LogColumn, kLogColumnCount> kLogColumns{{
    {"Date", 110, "date"},
    {"Id#", 55, "orderid"},
    {"Type", 80, "type"},
    {"State", 80, "state"},
    {"Amount", 55, "amount"},
    {"Charge", 50, "service"},
    {"Comment", 150, "comment"},
}};

using LogRow = std::array<std::string, kLogColumnCount>;

struct AccountLogView {
    std::string userName;
    std::string balanceText;   // "$%.2f"
    std::vector<LogRow> rows;  // top row first
};

// The rows of the answer held by `ep`, walked from its answer tag to its end: each
// `orderid` opens a new row at the top and every column's tag fills the top row (a tag
// before the first `orderid` has no row and is dropped).
std::vector<LogRow> ReadAccountLog(gk::Endpoint& ep);

// "$%s", or "-$%s" for a value that starts with "-".
std::string LogMoney(std::string_view value);

}  // namespace cash
