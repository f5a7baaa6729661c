/*
 * Turns a held log answer into display rows in one pass over its tags: each tag name is matched
 * without regard to case against the column table, and the records are collected in arrival order
 * and reversed at the end.
 */
#include "Cash/client/AccountLog.h"

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"

namespace cash {

namespace {

// These index kLogColumns and must follow its order.
constexpr std::size_t kOrderIdColumn = 1;
constexpr std::size_t kAmountColumn = 4;
constexpr std::size_t kServiceColumn = 5;

}  // namespace

// "-12.50" becomes "-$12.50"; an empty value becomes "$".
std::string LogMoney(std::string_view value) {
    if (!value.empty() && value.front() == '-')
        return "-$" + std::string(value.substr(1));
    return "$" + std::string(value);
}

std::vector<LogRow> ReadAccountLog(gk::Endpoint& ep) {
    std::vector<LogRow> newestLast;
    ep.Rewind();
    if (ep.FindNext(gk::msg::kAnswer) == 0)
        return {};
    for (; ep.HasCurrentTag() != 0; ep.NextTag()) {
        const std::string_view name = *ep.CurrentName();
        const std::string_view value = *ep.CurrentValueText();
        for (std::size_t column = 0; column < kLogColumnCount; ++column) {
            if (!gk::EqualsNoCase(name, kLogColumns[column].tag))
                continue;
            // Tags that precede their own record's orderid land in the row before it.
            if (column == kOrderIdColumn)
                newestLast.emplace_back();
            if (newestLast.empty())
                break;
            const bool money = column == kAmountColumn || column == kServiceColumn;
            newestLast.back()[column] = money ? LogMoney(value) : std::string(value);
            break;
        }
    }
    return {newestLast.rbegin(), newestLast.rend()};
}

}  // namespace cash
