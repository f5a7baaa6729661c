// What the player decides in a round: which of the five dealt cards to keep.
#pragma once

#include <array>

#include "gamekit/server/Cards.h"

namespace vp {

class Strategy {
  public:
    virtual ~Strategy() = default;
    // Bit i set: keep card i of the five dealt.
    virtual unsigned Hold(const std::array<gk::Card, 5>& hand) = 0;
};

}  // namespace vp
