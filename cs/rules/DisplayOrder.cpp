#include "cs/rules/DisplayOrder.h"

#include <algorithm>

namespace cs {

Hand DisplayOrder(const Hand& dealt) {
    int count[kAce + 1] = {};
    for (std::int32_t n : dealt)
        if (IsCardNumber(n))
            ++count[CardValue(n)];
    auto value = [](std::int32_t n) { return IsCardNumber(n) ? CardValue(n) : 0; };
    auto copies = [&](std::int32_t n) { return IsCardNumber(n) ? count[CardValue(n)] : 0; };
    Hand shown = dealt;
    // More copies first (the combination before its kickers), then the higher rank.
    std::stable_sort(shown.begin(), shown.end(), [&](std::int32_t a, std::int32_t b) {
        if (copies(a) != copies(b))
            return copies(a) > copies(b);
        return value(a) > value(b);
    });
    // Ace, five, four, three, two: the ace plays low.
    const bool wheel = value(shown[0]) == kAce && value(shown[1]) == 5 && value(shown[2]) == 4 &&
                       value(shown[3]) == 3 && value(shown[4]) == 2;
    if (wheel)
        std::rotate(shown.begin(), shown.begin() + 1, shown.end());
    return shown;
}

}  // namespace cs
