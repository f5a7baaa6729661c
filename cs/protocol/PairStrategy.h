// The Caribbean Stud strategy a robot plays: raise with a pair or better, else surrender.
#pragma once

#include <array>

#include "cs/protocol/Strategy.h"

namespace cs {

class CsPairPlayer final : public Strategy {
  public:
    bool Raise(const std::array<int, 5>& player, int dealerOpen) override;
};

}  // namespace cs
