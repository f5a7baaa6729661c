// The rated hands of the machine, as the WONNR tag carries them.
#pragma once

namespace vp {

enum HandCode : int {
    kNothing = 0,        // nothing that pays
    kJacksOrBetter = 1,  // one pair of jacks, queens, kings or aces
    kTwoPair = 2,
    kThreeOfAKind = 3,
    kStraight = 4,
    kFlush = 5,
    kFullHouse = 6,
    kFourOfAKind = 7,
    kStraightFlush = 8,
    kRoyalFlush = 9,  // ace, king, queen, jack, ten of one suit
};
inline constexpr int kHandCodeCount = 10;

}  // namespace vp
