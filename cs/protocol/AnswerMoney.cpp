/*
 * Reads the balance out of a bet answer that says ok; an answer of another kind, or one lacking a
 * needed tag, gives nullopt.
 */
#include "cs/protocol/AnswerMoney.h"

#include <string>

#include "cs/protocol/Texts.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"

namespace cs {

std::optional<double> MoneyLeftIn(const gk::TagList& answer) {
    const std::string* command = answer.ValueOf(gk::msg::kCommand);
    const std::string* ok = answer.ValueOf(gk::msg::kAnswer);
    const std::string* second = answer.ValueOf(txt::kSecondCards);
    if (command == nullptr || !gk::EqualsNoCase(*command, txt::kPlayerBetAnswer) || ok == nullptr ||
        !gk::EqualsNoCase(*ok, gk::msg::kOk) || second == nullptr)
        return std::nullopt;
    // The balance is what follows the last comma: a value ending in ",0,250" gives 250.
    const std::size_t comma = second->rfind(',');
    double balance = 0;
    if (comma == std::string::npos ||
        !gk::ParseMoney(std::string_view(*second).substr(comma + 1), &balance))
        return std::nullopt;
    return balance;
}

}  // namespace cs
