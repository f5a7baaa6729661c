/*
 * Turns five suits and values into the flags and tie-break values that the showdown compares. Each
 * step builds on earlier ones: FindPairs names up to two paired values, FindSets counts their
 * copies, and the full house and straight flush are combined from those results at the end. Flags
 * accumulate rather than exclude each other, so readers must test the strongest level first.
 */
#include "cs/rules/HandAnalysis.h"

#include <algorithm>

namespace cs {

namespace {

int CountValue(const std::int32_t (&values)[kHandSize], std::int32_t value) {
    return static_cast<int>(std::count(std::begin(values), std::end(values), value));
}

// Five values: an insertion sort beats the general one here.
void SortAscending(std::int32_t (&v)[kHandSize]) {
    for (int i = 1; i < kHandSize; ++i) {
        const std::int32_t x = v[i];
        int j = i;
        for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

// A repeated value breaks the run, so a hand with a pair can't pass as a straight.
bool Consecutive(const std::int32_t (&sorted)[kHandSize]) {
    for (int i = 1; i < kHandSize; ++i) {
        if (sorted[i] != sorted[i - 1] + 1)
            return false;
    }
    return true;
}

// The first value found paired in dealt order, then a different one (the scan stops there).
void FindPairs(const std::int32_t (&values)[kHandSize], HandAnalysis& a) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    bool haveFirst = false;
    bool haveSecond = false;
    for (int i = 0; i < kHandSize && !haveSecond; ++i) {
        for (int j = i + 1; j < kHandSize; ++j) {
            if (values[i] != values[j])
                continue;
            // For 9 5 9 5 9 the first match sets 9, the later nines are skipped as the same value,
            // and the fives become the second pair. Three or four of a kind alone therefore never
            // counts as two pair.
            if (!haveFirst) {
                first = values[i];
                haveFirst = true;
            } else if (values[i] != first) {
                second = values[i];
                haveSecond = true;
                break;
            }
        }
    }
    if (!haveFirst)
        return;
    a.pair = 1;
    a.pairValue = first;
    if (haveSecond) {
        a.twoPair = 1;
        a.highPairValue = std::max(first, second);
        a.lowPairValue = std::min(first, second);
        a.pairValue = a.highPairValue;
    }
}

void FindSets(const std::int32_t (&values)[kHandSize], HandAnalysis& a) {
    if (!a.pair)
        return;
    const int count = CountValue(values, a.pairValue);
    if (count == 3) {
        a.three = 1;
        a.threeValue = a.pairValue;
    } else if (count == 4) {
        a.four = 1;
        a.fourValue = a.pairValue;
    }
    // In a full house the triple may be the lower value: 5 5 9 9 5 has pairValue 9 with two
    // copies, so the fives are only found here.
    if (a.twoPair && CountValue(values, a.lowPairValue) == 3) {
        a.three = 1;
        a.threeValue = a.lowPairValue;
    }
}

// Sorts `values` ascending (aces 14) and tests for a straight, then again with aces as 1.
void FindStraight(std::int32_t (&values)[kHandSize], HandAnalysis& a) {
    SortAscending(values);
    if (Consecutive(values)) {
        a.straight = 1;
        a.straightTop = values[kHandSize - 1];
        return;
    }
    if (values[kHandSize - 1] != kAce)
        return;  // no ace to count as 1: the same test again
    // Works on a copy so that `values` keeps its aces as 14 for the high-card comparison. The hand
    // 2 3 4 5 14 becomes 1 2 3 4 5 and gets a top of 5.
    std::int32_t low[kHandSize];
    std::replace_copy(std::begin(values), std::end(values), std::begin(low), kAce, kAceLow);
    SortAscending(low);
    if (Consecutive(low)) {
        a.straight = 1;
        a.straightTop = low[kHandSize - 1];
    }
}

}  // namespace

HandAnalysis AnalyseHand(const std::int32_t (&suits)[kHandSize], std::int32_t (&values)[kHandSize],
                         bool withAceKing) {
    // The fields have no default values, so the braces are what zero every flag not set below.
    HandAnalysis a{};
    if (withAceKing && CountValue(values, kAce) > 0 && CountValue(values, kKing) > 0)
        a.aceKing = 1;
    FindPairs(values, a);
    FindSets(values, a);
    if (std::all_of(std::begin(suits), std::end(suits),
                    [&](std::int32_t s) { return s == suits[0]; })) {
        a.flush = 1;
        a.flushSuit = suits[0];
    }
    FindStraight(values, a);
    if (a.twoPair && a.three) {
        a.fullHouse = 1;
        a.fullHouseTripleValue = a.threeValue;
        a.fullHousePairValue = a.threeValue == a.highPairValue ? a.lowPairValue : a.highPairValue;
    }
    if (a.straight && a.flush) {
        a.straightFlush = 1;
        a.straightFlushTop = a.straightTop;
        a.straightFlushSuit = a.flushSuit;
        // A top of 14 means ten to ace, because the five-high run reports 5.
        if (a.straightTop == kAce)
            a.royalFlush = 1;
    }
    return a;
}

// A hand without a pair, straight or flush qualifies only through aceKing, so the dealer's hand
// must have been analysed with `withAceKing` set.
bool DealerQualifies(const HandAnalysis& d) {
    return d.aceKing || d.pair || d.twoPair || d.three || d.straight || d.flush || d.fullHouse ||
           d.four || d.straightFlush || d.royalFlush;
}

}  // namespace cs
