// The fast number formatting writes exactly what "%lf", "%ld" and gk::WriteCardTags write.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "VP/protocol/WireNumbers.h"
#include "VpRig.h"
#include "gamekit/messaging/Endpoint.h"

namespace vp {
namespace {

// The value of the one tag composed by `write`.
template <typename Write>
std::string Composed(Write write) {
    // The message is composed but never sent, and the value is read straight from the send list.
    // `write` must add at least one tag, because the first is used without a null check.
    gk::Endpoint ep;
    ep.BeginMessage();
    write(ep);
    return ep.sendList().First()->value;
}

std::string PrintfLf(double value) {
    // The longest text is that of lowest(): a sign, 309 digits, the point and six decimals, 317
    // characters before the terminator.
    std::vector<char> text(400);
    std::snprintf(text.data(), text.size(), "%lf", value);
    return text.data();
}

std::string PrintfLd(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

TEST(WireNumbersTest, AmountsAreTheirPercentLfText) {
    // Covers the sign of negative zero, values close to halfway between two sixth decimals, the
    // longest texts, and the infinities and NaN, which have no digits.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.25,
                                  1000.0,
                                  2994.5,
                                  0.0000005,
                                  0.0000015,
                                  2.5e-7,
                                  123456789.123456789,
                                  -3.75,
                                  1e300,
                                  -1e308,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 gen(3);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(std::bit_cast<double>(gen()));  // any bits, any magnitude
        // Quarters from 0 to 999999.75, which a double holds exactly.
        values.push_back(static_cast<double>(gen() % 4000000) * 0.25);
        // Thousandths up to 999999.999, most of which a double can only approximate.
        values.push_back(static_cast<double>(gen() % 1000000000) / 1000.0);
    }
    // Texts are compared, not numbers, so NaN can match and -0.0 stays distinct from 0.0. The
    // hexfloat output shows the exact value that failed.
    for (double v : values)
        ASSERT_EQ(Composed([v](gk::Endpoint& ep) { AddAmountTag(ep, "X", v); }), PrintfLf(v))
            << std::hexfloat << v;
}

TEST(WireNumbersTest, CountsAreTheirPercentLdText) {
    // LONG_MIN matters because its magnitude does not fit in a long.
    for (long n : {0L, 7L, -1L, 13L, 5000L, LONG_MAX, LONG_MIN})
        EXPECT_EQ(Composed([n](gk::Endpoint& ep) { AddLongTag(ep, "X", n); }), PrintfLd(n));
}

TEST(WireNumbersTest, CardsAreWrittenAsWriteCardTagsWritesThem) {
    // The queen of spades and ace of diamonds, then suits and values outside the deck, for which
    // both writers must still agree.
    for (gk::Card card : {gk::Card{3, 12}, gk::Card{0, 1}, gk::Card{7, -4}, gk::Card{-1, 99}}) {
        gk::Endpoint fast;
        fast.BeginMessage();
        AddCardTags(fast, "CARD1", card);
        gk::Endpoint shared;
        shared.BeginMessage();
        // WriteCardTags is not given the tag's name, so CARD1 is added first; AddCardTags takes
        // the name itself.
        shared.AddTag("CARD1");
        gk::WriteCardTags(shared, card.suit, card.value);
        EXPECT_EQ(test::ToPairs(fast.sendList()), test::ToPairs(shared.sendList()));
    }
}

}  // namespace
}  // namespace vp
