// The number texts of the messages give exactly what printf and scanf give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cs/server/NumberText.h"

namespace cs {
namespace {

// Compares the number writer and the number readers with snprintf and sscanf, which serve as the
// reference throughout. Fixed edge cases come first, followed by thousands of random amounts from
// fixed seeds, so a failure can be repeated. Reading is checked in two ways: on chosen texts, and
// on amounts that were printed first. The buffer of 512 is ample, since the largest double needs
// 309 digits, a point and six decimals.
std::string Printf(double amount) {
    char text[512];
    std::snprintf(text, sizeof text, "%f", amount);
    return text;
}

TEST(NumberText, AmountsPrintAsPrintfDoes) {
    const double values[] = {0.0,
                             -0.0,
                             3000.0,
                             2990.5,
                             0.0078125,  // exactly halfway between two sixth decimals
                             0.0000005,
                             1.0000005,
                             123456789.123456789,
                             -42.4242425,
                             1e22,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // The texts are compared and not the numbers, so a NaN can be checked and the sign of -0.0
    // counts.
    for (double v : values) EXPECT_EQ(NumberText().Fixed6(v).view(), Printf(v)) << v;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> amounts(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        // Even steps round to eighths, such as 2.125, which a double holds exactly; odd steps keep
        // arbitrary fractions that need rounding at the sixth decimal.
        const double v = i % 2 ? amounts(rng) : std::round(amounts(rng) * 8) / 8;
        ASSERT_EQ(NumberText().Fixed6(v).view(), Printf(v)) << v;
    }
}

TEST(NumberText, IntegersAndListsAsPrintfWritesThem) {
    NumberText t;
    // Fixed6 adds six decimals even to a whole amount, while Int writes a bare number.
    t.Int(0).Char(',').Int(51).Char(',').Int(-7).Char(',').Fixed6(2990);
    EXPECT_EQ(t.view(), "0,51,-7,2990.000000");
}

TEST(NumberScan, AmountsReadAsScanfReadsThem) {
    // Reading stops at the first character that cannot belong to the number: 5abc gives 5 and 12,5
    // gives 12. The hexadecimal 0x1p3 is 1 * 2^3 = 8. An empty text, abc and a lone minus yield no
    // number.
    const std::string texts[] = {"1000.000000",
                                 "5",
                                 "-0.5",
                                 " 7.25",
                                 "+3",
                                 "5abc",
                                 "12,5",
                                 "1e3",
                                 "0x1p3",
                                 ".5",
                                 "1.",
                                 "inf",
                                 "nan",
                                 "",
                                 "abc",
                                 "-",
                                 "1e400",
                                 "1" + std::string(400, '0'),
                                 "0.1000000000000000055511151231257827"};
    for (const std::string& s : texts) {
        const char* text = s.c_str();
        double expected = -1;
        double got = -1;
        // For an empty text sscanf returns EOF and not 0, so success is tested as exactly one
        // conversion.
        const bool scanned = std::sscanf(text, "%lf", &expected) == 1;
        EXPECT_EQ(ScanAmount(text, &got), scanned) << text;
        // A NaN is unequal even to itself, so for it only the success of the scan is compared.
        if (scanned && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << text;
        }
    }
}

TEST(NumberScan, PrintedAmountsReadBackBitForBit) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> amounts(-1e9, 1e9);
    const int precisions[] = {6, 2, 9, 0, 20};
    for (int i = 0; i < 20000; ++i) {
        char text[512];
        // Every third amount is scaled down to below 1000 in size, which brings in values with few
        // digits before the point.
        const double v = i % 3 == 0 ? amounts(rng) / 1e6 : amounts(rng);
        std::snprintf(text, sizeof text, "%.*f", precisions[i % 5], v);
        // The two results start out different, so a scan that reports success without storing
        // anything is noticed.
        double expected = 0;
        double got = 1;
        // The reference is what sscanf reads from the text and not v, because printing with 0 or 2
        // decimals has already dropped digits.
        ASSERT_EQ(std::sscanf(text, "%lf", &expected), 1);
        ASSERT_TRUE(ScanAmount(text, &got)) << text;
        // Comparing the bytes also tells -0.0 from 0.0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    }
}

TEST(NumberScan, ListsReadAsScanfReadsThem) {
    // These include octal and hexadecimal numbers, a wrong separator, a blank before a comma and a
    // list that ends after its last comma.
    const char* texts[] = {"1,2,3,4,5,6",  "0,51,13,26,39,12",    " 1, 2,3,4,5,6",
                           "1 ,2,3,4,5,6", "010,2,3,4,5,6",       "0x1f,2,3,4,5,6",
                           "1,2,3",        "1;2;3;4;5;6",         "-1,2,3,4,5,6x",
                           "1,2,3,4,5,",   "9999999999,1,2,3,4,5"};
    for (const char* text : texts) {
        int expected[6] = {};
        int got[6] = {};
        const bool scanned =
            std::sscanf(text, "%i,%i,%i,%i,%i,%i", &expected[0], &expected[1], &expected[2],
                        &expected[3], &expected[4], &expected[5]) == 6;
        EXPECT_EQ(ScanNumberList(text, got, 6), scanned) << text;
        if (scanned) {
            EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << text;
        }
    }
    // The sixth field is read as a double, so 3050 and 3050.000000 give the same amount, and a
    // blank before 12.5 is skipped.
    const char* second[] = {"1,2,3,4,0,3050.000000", "1,2,3,4,0,3050", "1,2,3,4,0", "1,2,3,4,0,x",
                            "1,2,3,4,0, 12.5"};
    for (const char* text : second) {
        int expected[5] = {};
        int got[5] = {};
        double expectedAmount = -1;
        double gotAmount = -1;
        const bool scanned =
            std::sscanf(text, "%i,%i,%i,%i,%i,%lf", &expected[0], &expected[1], &expected[2],
                        &expected[3], &expected[4], &expectedAmount) == 6;
        EXPECT_EQ(ScanNumberList(text, got, 5, &gotAmount), scanned) << text;
        if (scanned) {
            EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << text;
            EXPECT_EQ(gotAmount, expectedAmount) << text;
        }
    }
}

}  // namespace
}  // namespace cs
