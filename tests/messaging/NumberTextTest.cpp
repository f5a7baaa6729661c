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
    const gk::Tag* tag = ep.sendList().First();
    return tag != nullptr ? tag->value() : std::string();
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

// Amounts around every digit count of the whole part (one to sixteen digits, up to 2^53),
// with whole, cent and millionth fractions and halves: the places where the digits are
// written eight or two at a time, or one, and where the leading zeros are dropped.
TEST(NumberText, MoneyAtEveryDigitCountIsItsPercentLfText) {
    const double fractions[] = {0.0, 0.01, 0.25, 0.5, 0.99, 0.000001, 0.123456, 0.999999, 0.0625};
    std::vector<double> wholes = {0, 9007199254740991.0, 9007199254740990.0};
    for (double power = 1; power <= 1e16; power *= 10) {
        for (double near : {power - 1, power, power + 1, 2 * power, 5 * power - 1})
            if (near >= 0 && near < 9007199254740992.0)
                wholes.push_back(near);
    }
    std::mt19937_64 gen(5);
    for (int i = 0; i < 4000; ++i) {
        // Whole cents and millionths of every size below 2^53.
        const auto cents = static_cast<double>(gen() >> (11 + gen() % 53));
        wholes.push_back(cents / 100);
        wholes.push_back(static_cast<double>(gen() >> (11 + gen() % 53)) / 1e6);
    }
    for (double whole : wholes) {
        for (double fraction : fractions) {
            for (double v : {whole + fraction, -(whole + fraction)}) {
                char text[gk::kMoneyTextSize];
                const char* end = gk::FormatMoney(text, text + sizeof text, v);
                ASSERT_NE(end, nullptr) << std::hexfloat << v;
                ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), PrintfLf(v))
                    << std::hexfloat << v;
            }
        }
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

// ScanMoney of view, the text of `terminated`, is sscanf's "%lf%n" of it: found or not, the
// same end, the same bits (any NaN for a NaN).
void ExpectScannedAsScanf(const std::string& terminated, std::string_view view) {
    double expected = -1;
    double got = -2;
    int used = 0;
    const bool scanned = std::sscanf(terminated.c_str(), "%lf%n", &expected, &used) == 1;
    const char* end = gk::ScanMoney(view, &got);
    ASSERT_EQ(end != nullptr, scanned) << '"' << terminated << '"';
    if (!scanned)
        return;
    ASSERT_EQ(end - view.data(), used) << '"' << terminated << '"';
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << terminated;
    } else {
        ASSERT_TRUE(SameBits(got, expected)) << '"' << terminated << '"' << got << " " << expected;
    }
}

// The same for a whole text, and ParseMoney of it succeeds exactly where sscanf does.
void ExpectReadAsScanfLf(const std::string& s) {
    ExpectScannedAsScanf(s, s);
    double parsed = -1;
    double scanned = -1;
    EXPECT_EQ(gk::ParseMoney(s, &parsed), std::sscanf(s.c_str(), "%lf", &scanned) == 1)
        << '"' << s << '"';
}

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
    for (const std::string& s : texts) ExpectReadAsScanfLf(s);
}

// Whole amounts below a hundred as written ("5.000000", "42.000000"), read from one load,
// and every text one byte away from them.
TEST(NumberText, SmallWholeAmountsReadAsScanfLf) {
    const char changes[] = {' ', '-', '+', 'x', '.', '9', '0', 'e', '\0'};
    for (int n = 0; n <= 120; ++n) {
        for (const std::string& written : {PrintfLf(n), "0" + PrintfLf(n), "-" + PrintfLf(n)}) {
            ExpectReadAsScanfLf(written);
            for (std::size_t at = 0; at < written.size(); ++at) {
                for (const char c : changes) {
                    std::string changed = written;
                    changed[at] = c;
                    ExpectReadAsScanfLf(changed);
                }
            }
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

// The written form at the limits of its short path: whole digits up to where their number
// with the decimals no longer fits 64 bits or 2^53.
TEST(NumberText, WrittenAmountsAtTheirLimitsReadAsScanfLf) {
    for (const std::string text :
         {"18446744073710.000000",  // its digits times 10^6 wrap past 2^64 to a small number
          "-9999999999999.999999", "9999999999999.999999", "99999999999999.999999",
          "9007199254.740993", "9007199254.740992", "9007199254.740991", "-0.000000",
          "00000000000001.000000", "0.000000", "12345678.123456", "123456789.123456"}) {
        ExpectScannedAsScanf(text, text);
    }
}

// Random texts of digits and the bytes that end or continue a number, and amounts in their
// written form and near it, as views into a buffer that goes on with digits: read exactly as
// sscanf reads a terminated copy, never past the view's end (the texts' lengths cross the
// eight-byte steps of the reader).
TEST(NumberText, RandomTextsReadAsScanf) {
    const char alphabet[] = "0123456789000000.-+e x\t/:";
    std::mt19937_64 gen(17);
    for (int i = 0; i < 90000; ++i) {
        std::string text;
        if (i % 3 == 2) {
            // The written form, "-"? digits "." six digits, of every whole size (also past
            // 2^53), often with five or seven decimals or one byte changed.
            text = gen() % 4 == 0 ? "-" : "";
            const std::size_t wholeDigits = gen() % 18;
            for (std::size_t k = 0; k < wholeDigits; ++k)
                text += static_cast<char>('0' + gen() % 10);
            text += '.';
            const std::size_t decimals = gen() % 4 == 0 ? 5 + gen() % 3 : 6;
            for (std::size_t k = 0; k < decimals; ++k) text += static_cast<char>('0' + gen() % 10);
            if (gen() % 3 == 0)
                text[gen() % text.size()] = alphabet[gen() % (sizeof alphabet - 1)];
        } else {
            const std::size_t size = gen() % 26;
            const bool digitsMostly = i % 3 == 0;
            for (std::size_t k = 0; k < size; ++k) {
                const std::uint64_t r = gen();
                text += digitsMostly && r % 8 != 0 ? static_cast<char>('0' + r / 8 % 10)
                                                   : alphabet[r / 8 % (sizeof alphabet - 1)];
            }
        }
        const std::string buffer = text + "987654321987654321";
        const std::string_view view(buffer.data(), text.size());

        ExpectScannedAsScanf(text, view);
        if (testing::Test::HasFatalFailure())
            return;

        long expectedCount = -1;
        long gotCount = -2;
        const bool scannedCount = std::sscanf(text.c_str(), "%ld", &expectedCount) == 1;
        ASSERT_EQ(gk::ParseLong(view, &gotCount), scannedCount) << '"' << text << '"';
        if (scannedCount) {
            ASSERT_EQ(gotCount, expectedCount) << '"' << text << '"';
        }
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
