// The help page's sentences on the games' rules, worked out from the rules themselves so the
// page says what the tables do.
#pragma once

#include <string>

namespace help {

// "3 to 2" for 1.5, "1 to 1" for 1: a win per unit staked as the smallest whole ratio.
std::string Odds(double winPerUnit);

// What Black Jack's winning hands, natural and insurance win per unit staked.
std::string BlackJackPays();
std::string WinPays();
std::string InsurancePays();
// When the dealer stops drawing: "stands on all 17s, soft 17 included", or the soft-17 rule.
std::string DealerRule();

}  // namespace help
