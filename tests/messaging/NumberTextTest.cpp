// The message numbers must be byte for byte what "%lf" and "%ld" print, and read exactly what
// sscanf's "%lf" and "%ld" read, up to where they stop.
#include "gamekit/messaging/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "gamekit/messaging/Endpoint.h"

namespace {

std::string PrintfLf(double value) {
    std::vector<char> text(400);
    std::snprintf(text.data(), text.size(), "%lf", value);
    return text.data();
}

std::string PrintfLd(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// The value of the one tag composed by `write`.
template <typename Write>
std::string Composed(Write write) {
    gk::Endpoint ep;
    ep.BeginMessage();
    write(ep);
    return ep.sendList().First()->value;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(NumberText, MoneyIsItsPercentLfText) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.25,
                                  1000.0,
                                  2990.0,
                                  2994.5,
                                  0.0078125,  // exactly halfway between two sixth decimals
                                  0.0000005,
                                  0.0000015,
                                  1.0000005,
                                  2.5e-7,
                                  1e-7,
                                  12.345,
                                  -12.5,
                                  -42.4242425,
                                  4.99,
                                  500.01,
                                  0.1 + 0.2,
                                  123456789.123456789,
                                  1e15,
                                  1e22,
                                  1e300,
                                  -1e308,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::denorm_min(),
                                  0.9999996,  // rounds up into the whole part
                                  -0.9999996,
                                  0.9999995,
                                  999999.9999995,
                                  1.0000004999,
                                  -1e-9,  // rounds to "-0.000000"
                                  -0.0000004,
                                  1e12 + 0.01,
                                  4503599627370495.5,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  inf,
                                  -inf,
                                  nan,
                                  -nan};
    std::mt19937_64 gen(3);
    std::uniform_real_distribution<double> money(-1e7, 1e7);
    for (int i = 0; i < 4000; ++i) {
        values.push_back(std::bit_cast<double>(gen()));  // any bits, any magnitude
        values.push_back(money(gen));
        values.push_back(std::round(money(gen)) / 1000.0);
        values.push_back(std::round(money(gen) * 8) / 8);  // ties at the sixth decimal
        // Balances with cents, and amounts next to a half of the sixth decimal.
        values.push_back(std::round(money(gen) * 1e5) / 100.0);
        values.push_back(std::round(money(gen)) / 1e6 + 5e-7);
        values.push_back(std::ldexp(money(gen), static_cast<int>(gen() % 40)));
    }
    for (double v : values) {
        char text[gk::kMoneyTextSize];
        const char* end = gk::FormatMoney(text, text + sizeof text, v);
        ASSERT_NE(end, nullptr) << std::hexfloat << v;
        ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), PrintfLf(v))
            << std::hexfloat << v;
        ASSERT_EQ(Composed([v](gk::Endpoint& ep) { gk::AddMoneyTag(ep, "X", v); }), PrintfLf(v))
            << std::hexfloat << v;
    }
}

TEST(NumberText, CountsAreTheirPercentLdText) {
    for (long n : {0L, 1L, 7L, -1L, -7L, 13L, 52L, 5000L, LONG_MAX, LONG_MIN}) {
        EXPECT_EQ(Composed([n](gk::Endpoint& ep) { gk::AddLongTag(ep, "X", n); }), PrintfLd(n));
        EXPECT_EQ(Composed([n](gk::Endpoint& ep) {
                      ep.AddTag("X");
                      gk::WriteLongValue(ep, n);
                  }),
                  PrintfLd(n));
    }
}

TEST(NumberText, TooSmallRoomWritesNothing) {
    char text[4];
    EXPECT_EQ(gk::FormatMoney(text, text + sizeof text, 10.0), nullptr);
    EXPECT_EQ(gk::FormatLong(text, text + sizeof text, 12345), nullptr);
    EXPECT_EQ(gk::FormatLong(text, text + sizeof text, 123), text + 3);
}

// Each text read as "%lf%n" reads it: the same result, value bit for bit and end.
TEST(NumberText, MoneyReadsAsScanfLf) {
    const std::string texts[] = {"10",
                                 "10.000000",
                                 "1000.000000",
                                 "4.99",
                                 "5",
                                 "-0.5",
                                 "-0",
                                 " 20",
                                 " 7.25",
                                 "\t7",
                                 "+15",
                                 "+3",
                                 "-10",
                                 "  -3.5x",
                                 "25junk",
                                 "5abc",
                                 "12,5",
                                 "12.5,3",
                                 "1e3",
                                 "1e308",
                                 "1e400",
                                 "1e-400",
                                 "1e",
                                 "1.5e",
                                 "0x1p4",
                                 "0x1p3",
                                 "0x",
                                 ".5",
                                 "5.",
                                 "1.",
                                 "-",
                                 "",
                                 "abc",
                                 "inf",
                                 "nan",
                                 "NaN(1)",
                                 "infinity",
                                 "1" + std::string(400, '0'),
                                 "123456789012345",
                                 "1234567890123456",
                                 "1000000000.000000",
                                 "1000000000000.000000",
                                 "-2994.500000,1",
                                 "9007199254740992",  // 2^53
                                 "9007199254740993",
                                 "900719925474.0993",
                                 "9999999999999999999",
                                 "12345678901234567890",
                                 "0.0000000000000000001",
                                 "0.00000000000000000001",
                                 "0.1000000000000000055511151231257827",
                                 std::string("12\0e5", 5)};
    for (const std::string& s : texts) {
        double expected = -1;
        double got = -1;
        int used = 0;
        const bool scanned = std::sscanf(s.c_str(), "%lf%n", &expected, &used) == 1;
        const char* end = gk::ScanMoney(s, &got);
        ASSERT_EQ(end != nullptr, scanned) << '"' << s << '"';
        EXPECT_EQ(gk::ParseMoney(s, &got), scanned) << '"' << s << '"';
        if (!scanned)
            continue;
        EXPECT_EQ(end - s.data(), used) << '"' << s << '"';
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << s;
        } else {
            EXPECT_TRUE(SameBits(got, expected)) << '"' << s << '"' << got << " " << expected;
        }
    }
}

// Large amounts whose fraction ends in zeros, around where the whole number stops being
// exact: read as sscanf reads them, bit for bit, with the same end.
TEST(NumberText, LargeAmountsWithTrailingZerosReadAsScanfLf) {
    const std::string texts[] = {
        "1000000000000.000000",    "-1000000000000.000000",  "9007199254740992.000000",
        "9007199254740993.000000", "9007199254740993.0",     "90071992547409930.000000",
        "900719925474099.300000",  "900719925474099.310000", "123456789012.340000x",
        "999999999999999.900000",  "1234567890123456789.0",  "0.000000000000000000"};
    for (const std::string& s : texts) {
        double expected = -1;
        double got = -2;
        int used = 0;
        ASSERT_EQ(std::sscanf(s.c_str(), "%lf%n", &expected, &used), 1) << s;
        const char* end = gk::ScanMoney(s, &got);
        ASSERT_NE(end, nullptr) << s;
        EXPECT_EQ(end - s.data(), used) << s;
        EXPECT_TRUE(SameBits(got, expected)) << s << " " << got << " " << expected;
    }
}

TEST(NumberText, PrintedAmountsReadBackBitForBit) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> amounts(-1e9, 1e9);
    const int precisions[] = {6, 2, 9, 0, 20};
    for (int i = 0; i < 20000; ++i) {
        char text[512];
        const double v = i % 3 == 0 ? amounts(rng) / 1e6 : amounts(rng);
        std::snprintf(text, sizeof text, "%.*f", precisions[i % 5], v);
        double expected = 0;
        double got = 1;
        ASSERT_EQ(std::sscanf(text, "%lf", &expected), 1);
        ASSERT_TRUE(gk::ParseMoney(text, &got)) << text;
        ASSERT_TRUE(SameBits(got, expected)) << text;
    }
}

TEST(NumberText, CountsReadAsScanfLd) {
    const char* texts[] = {"0",
                           "42",
                           "-7",
                           "7th",
                           " 13",
                           "+5",
                           "0x10",
                           "010",
                           "",
                           "-",
                           "abc",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775808",
                           "-9223372036854775809",
                           "99999999999999999999x"};
    for (const char* text : texts) {
        long expected = -1;
        long got = -1;
        const bool scanned = std::sscanf(text, "%ld", &expected) == 1;
        EXPECT_EQ(gk::ParseLong(text, &got), scanned) << '"' << text << '"';
        if (scanned) {
            EXPECT_EQ(got, expected) << '"' << text << '"';
        }
    }
}

TEST(NumberText, EndpointValuesAreRead) {
    gk::Endpoint ep;
    ASSERT_EQ(ep.Receive("A=2990.500000&N=12&B=x"), 1);
    ep.Rewind();
    double amount = 0;
    long n = 0;
    ASSERT_EQ(ep.FindNext("A"), 1);
    EXPECT_TRUE(gk::ReadMoneyValue(ep, &amount));
    EXPECT_EQ(amount, 2990.5);
    ASSERT_EQ(ep.FindNext("N"), 1);
    EXPECT_EQ(gk::ReadLongValue(ep, &n), 1);
    EXPECT_EQ(n, 12);
    ASSERT_EQ(ep.FindNext("B"), 1);
    EXPECT_FALSE(gk::ReadMoneyValue(ep, &amount));
    EXPECT_EQ(gk::ReadLongValue(ep, &n), 0);
    ASSERT_EQ(ep.FindNext("Z"), 0);  // no tag at the read position
    EXPECT_FALSE(gk::ReadMoneyValue(ep, &amount));
    EXPECT_EQ(gk::ReadLongValue(ep, &n), 0);
    EXPECT_EQ(amount, 2990.5);
    EXPECT_EQ(n, 12);
}

}  // namespace
