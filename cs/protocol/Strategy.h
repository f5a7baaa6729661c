// How a robot player decides, once its five cards and the dealer's open card are shown.
#pragma once

#include <array>

namespace cs {

class Strategy {
  public:
    virtual ~Strategy() = default;
    // The player's five card numbers (0..51) and the dealer's open card: raise (bet 2x ante)
    // or surrender.
    virtual bool Raise(const std::array<int, 5>& player, int dealerOpen) = 0;
};

}  // namespace cs
