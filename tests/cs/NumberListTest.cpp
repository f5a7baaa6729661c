// The card number lists are written as printf writes them and read as sscanf reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cs/server/NumberList.h"

namespace cs {
namespace {

// Holds the list writer to fixed text and the list reader to the C library. Each text goes through
// both sscanf and ScanNumberList, which must agree on success and, when they succeed, on the
// numbers read.
TEST(NumberList, IntegersAndListsAsPrintfWritesThem) {
    NumberList t;
    t.Int(0).Char(',').Int(51).Char(',').Int(-7).Char(',').Money(2990);
    EXPECT_EQ(t.view(), "0,51,-7,2990.000000");
}

TEST(NumberList, ListsReadAsScanfReadsThem) {
    // The %i rules apply: 010 is octal 8 and 0x1f is 31. Blanks before a number are skipped, but a
    // blank before a comma ends the scan, and text after the sixth number is ignored.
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
        // After a failed scan the arrays may be partly filled, so they are not compared.
        if (scanned) {
            EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << text;
        }
    }
    // Five integers and then an amount: a missing or unreadable amount fails the whole list, even
    // though five numbers were read.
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
