// The protocol's numbers without printf: the texts must be byte for byte what "%lf" and
// "%ld" give, and reading must take what "%lf" takes.
#include "bj/protocol/Amounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "gamekit/messaging/Endpoint.h"

namespace {

// The longest double has 309 digits before the point; with sign, point, six decimals and the
// closing zero that is 318 characters, so 400 hold any value.
std::string Lf(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

// For failure messages: 17 significant digits tell any two doubles apart, where "%lf" would show
// 1e-7 as 0.000000.
std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The text AppendMoney puts into a fresh message. The amount is the only thing appended, so it is
// read back from the first entry of the send list.
std::string Appended(double amount) {
    gk::Endpoint ep;
    ep.BeginMessage();
    bj::AppendMoney(ep, "M", amount);
    return ep.sendList().First()->value;
}

TEST(BjAmounts, MoneyTextIsPrintfLf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Picked for the edges of the format: a negative zero keeps its sign, 0.0078125 is exactly
    // halfway between two six-decimal texts, and 1e300 needs far more digits than a 64-bit integer
    // has.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1000.0,
                                  2990.0,
                                  0.0078125,
                                  0.0000005,
                                  1e-7,
                                  12.345,
                                  -12.5,
                                  1e15,
                                  1e300,
                                  -1e300,
                                  inf,
                                  -inf,
                                  nan,
                                  -nan,
                                  4.99,
                                  500.01,
                                  std::numeric_limits<double>::max(),
                                  0.1 + 0.2};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> money(-1e7, 1e7);
    for (int i = 0; i < 2000; ++i) values.push_back(money(rng));
    // Whole numbers divided by 1000, that is amounts with up to three decimals.
    for (int i = 0; i < 2000; ++i) values.push_back(std::round(money(rng)) / 1000.0);
    for (double v : values) EXPECT_EQ(Appended(v), Lf(v)) << Exact(v);
}

TEST(BjAmounts, LongTextIsPrintfLd) {
    // The smallest long has no positive counterpart, so code that negates the number before
    // writing its digits would overflow on it.
    for (long n : {0L, 1L, 13L, -7L, 52L, std::numeric_limits<long>::min(),
                   std::numeric_limits<long>::max()}) {
        gk::Endpoint ep;
        ep.BeginMessage();
        ep.AddTag("N");
        bj::SetLongValue(ep, n);
        char text[32];
        std::snprintf(text, sizeof text, "%ld", n);
        EXPECT_EQ(ep.sendList().First()->value, text);
    }
}

// The expected result comes from sscanf itself and not from a table, so for texts such as "1e" or
// "0x" the C library in use decides what is right.
TEST(BjAmounts, ParseIsScanfLf) {
    const char* texts[] = {"10",      "10.000000", "4.99",  " 20",    "+15",      "-10",
                           "0x1p4",   "1e308",     "1e400", "inf",    "nan",      "25junk",
                           "1e",      "",          "abc",   ".5",     "5.",       "-",
                           "  -3.5x", "1e-400",    "0x",    "NaN(1)", "infinity", "\t7"};
    for (const char* text : texts) {
        // The numbers are compared only when sscanf took the text; for a refused one the return
        // value alone counts.
        double expected = -1, got = -1;
        const bool scanned = std::sscanf(text, "%lf", &expected) == 1;
        EXPECT_EQ(bj::ParseMoney(text, &got), scanned) << '"' << text << '"';
        if (scanned) {
            // NaN is not equal to itself, so EXPECT_EQ would fail even on a right answer.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got)) << text;
            else
                EXPECT_EQ(got, expected) << '"' << text << '"';
        }
    }
}

}  // namespace
