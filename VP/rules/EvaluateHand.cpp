#include "VP/rules/EvaluateHand.h"

namespace vp {

namespace {

// Sorted 1, 10, 11, 12, 13: the ace above the king.
bool IsAceHigh(const int (&v)[kHandSize]) {
    return v[0] == 1 && v[1] == 10 && v[2] == 11 && v[3] == 12 && v[4] == 13;
}

// Five consecutive values, or the ace-high run; an ace never links a king to a two.
bool IsStraight(const int (&v)[kHandSize]) {
    const bool consecutive =
        v[1] == v[0] + 1 && v[2] == v[1] + 1 && v[3] == v[2] + 1 && v[4] == v[3] + 1;
    return consecutive || IsAceHigh(v);
}

}  // namespace

std::array<int, kHandSize> AscendingOrder(const Hand& hand) {
    // Stable, and without a branch on the cards (which would be mispredicted half the
    // time): each card's place is the number of cards before it in the order, those of
    // lower value and those of equal value that come earlier in the hand.
    std::array<int, kHandSize> order{};
    for (int i = 0; i < kHandSize; ++i) {
        int place = 0;
        for (int j = 0; j < kHandSize; ++j) {
            place += static_cast<int>(hand[j].value < hand[i].value) +
                     static_cast<int>(j < i && hand[j].value == hand[i].value);
        }
        order[place] = i;
    }
    return order;
}

int EvaluateHand(const Hand& hand) {
    return EvaluateHand(hand, AscendingOrder(hand));
}

int EvaluateHand(const Hand& hand, const std::array<int, kHandSize>& order) {
    int v[kHandSize];
    for (int i = 0; i < kHandSize; ++i) v[i] = hand[order[i]].value;
    // pair[k]: the sorted values at k and k+1 are equal (positions 1..4 of the rules).
    const bool pair[4] = {v[0] == v[1], v[1] == v[2], v[2] == v[3], v[3] == v[4]};
    const bool flush = hand[0].suit == hand[1].suit && hand[1].suit == hand[2].suit &&
                       hand[2].suit == hand[3].suit && hand[3].suit == hand[4].suit;

    if ((pair[0] && pair[1] && pair[2]) || (pair[1] && pair[2] && pair[3]))
        return kFourOfAKind;
    if (flush) {
        if (IsStraight(v))
            return IsAceHigh(v) ? kRoyalFlush : kStraightFlush;
        return kFlush;
    }
    if (IsStraight(v))
        return kStraight;
    if ((pair[0] && pair[1]) || (pair[1] && pair[2]) || (pair[2] && pair[3])) {
        const bool otherTwoPaired = (pair[0] && !pair[1]) || (pair[3] && !pair[2]);
        return otherTwoPaired ? kFullHouse : kThreeOfAKind;
    }
    int pairs = 0;
    int pairValue = 0;
    for (int k = 0; k < 4; ++k) {
        if (pair[k]) {
            ++pairs;
            pairValue = v[k];
        }
    }
    if (pairs == 2)
        return kTwoPair;
    if (pairs == 1 && (pairValue == 1 || pairValue > 10))
        return kJacksOrBetter;
    return kNothing;
}

}  // namespace vp
