// The table's sound effects, synthesised: a card dealt onto the felt, two clay chips
// clicking together, a button's soft click. Samples in -1..1 at the wave rate.
#pragma once

#include <vector>

namespace sound {

std::vector<double> CardDealt();
std::vector<double> ChipsClick();
std::vector<double> ButtonClick();

}  // namespace sound
