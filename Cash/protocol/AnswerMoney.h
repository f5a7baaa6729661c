// What a relayed answer of the cashier tells the main client of the player's money.
#pragma once

#include <optional>

#include "gamekit/messaging/TagList.h"

namespace cash {

// The balance of an "ok" answer to "GETACCOUNTINFO" ("ACCOUNTSUM"): the account as it
// stands after a deposit or withdrawal; none for any other answer.
std::optional<double> BalanceIn(const gk::TagList& answer);

}  // namespace cash
