// The order a hand is shown in once both hands are open: by rank from the ace down, the
// cards of its best combination first (the four, the triple before the pair, the higher
// pair before the lower), and the ace last in a straight topped by the five.
#pragma once

#include <array>
#include <cstdint>

#include "cs/rules/CardNumber.h"

namespace cs {

using Hand = std::array<std::int32_t, kHandSize>;

// The same five card numbers in display order; cards of equal rank keep their dealt order.
Hand DisplayOrder(const Hand& dealt);

}  // namespace cs
