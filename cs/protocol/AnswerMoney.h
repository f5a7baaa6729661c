// What the player may spend after an answer, where Caribbean Stud tells it in its own form:
// the showdown's SECONDCARDS ends with the settled balance.
#pragma once

#include <optional>

#include "gamekit/messaging/TagList.h"

namespace cs {

std::optional<double> MoneyLeftIn(const gk::TagList& answer);

}  // namespace cs
