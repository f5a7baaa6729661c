/*
 * Reads the balance out of an account-information answer, giving nothing for any other command, an
 * answer that is not OK, or a sum that is missing or does not parse.
 */
#include "Cash/protocol/AnswerMoney.h"

#include "Cash/protocol/Texts.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"

namespace cash {

std::optional<double> BalanceIn(const gk::TagList& answer) {
    const std::string* command = answer.ValueOf(gk::msg::kCommand);
    const std::string* ok = answer.ValueOf(gk::msg::kAnswer);
    const std::string* sum = answer.ValueOf(txt::kAccountSum);
    double balance = 0;
    // Each null test stands before the use of its pointer.
    if (command == nullptr || !gk::EqualsNoCase(*command, txt::kGetAccountInfo) || ok == nullptr ||
        !gk::EqualsNoCase(*ok, gk::msg::kOk) || sum == nullptr || !gk::ParseMoney(*sum, &balance))
        return std::nullopt;
    return balance;
}

}  // namespace cash
