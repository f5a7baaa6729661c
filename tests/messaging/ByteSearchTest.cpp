// The block search the encoder and decoder use, against plain byte-by-byte searching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/messaging/ByteSearch.h"

namespace gk {
namespace {

using Stops = ByteSet<'&', '=', '+', '%'>;
constexpr std::string_view kStops = "&=+%";

// Texts mostly of ordinary bytes with the searched ones now and then, zero and high bytes too.
std::string RandomText(std::mt19937& rng, std::size_t size) {
    static const std::string kBytes = std::string("ab &=+%\x80\xff", 9) + std::string(1, '\0');
    std::uniform_int_distribution<std::size_t> pick(0, kBytes.size() - 1);
    std::uniform_int_distribution<int> often(0, 5);
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(often(rng) == 0 ? kBytes[pick(rng)] : 'x');
    return text;
}

TEST(ByteSearch, BlockMatchesFlagsExactlyTheSearchedBytes) {
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        const std::string block = RandomText(rng, kSearchBlock);
        std::uint32_t expected = 0;
        for (std::size_t i = 0; i < kSearchBlock; ++i)
            if (kStops.find(block[i]) != std::string_view::npos)
                expected |= std::uint32_t{1} << i;
        EXPECT_EQ(Stops::BlockMatches(block.data()), expected);
        EXPECT_EQ(Stops::BlockMatchesPortable(block.data()), expected);
    }
}

TEST(ByteSearch, PaddedSearchStopsAtTheTextsEnd) {
    // The bytes after the text are all searched-for bytes: none may be reported.
    std::mt19937 rng(9);
    for (std::size_t size = 0; size <= 70; ++size) {
        for (int round = 0; round < 20; ++round) {
            std::string buffer = RandomText(rng, size) + std::string(kSearchBlock, '&');
            const char* begin = buffer.data();
            const char* end = begin + size;
            for (const char* p = begin; p <= end; ++p) {
                const char* expected = std::find_first_of(p, end, kStops.begin(), kStops.end());
                ASSERT_EQ(FindFirstOfPadded<Stops>(p, end), expected) << size << " " << (p - begin);
            }
        }
    }
}

TEST(ByteSearch, PaddedCountLeavesThePaddingOut) {
    // Every length up to a few blocks, and texts long enough that the byte sums must be
    // added up on the way (a byte of the sums holds at most 255); the padding is all
    // searched-for bytes, none of which may count.
    std::mt19937 rng(13);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 70; ++size) sizes.push_back(size);
    for (const std::size_t size : {4079U, 4080U, 4081U, 4096U, 9000U}) sizes.push_back(size);
    for (const std::size_t size : sizes) {
        for (int round = 0; round < 5; ++round) {
            const std::string text =
                round == 4 ? std::string(size, '=') : RandomText(rng, size);  // all matches
            const std::string buffer = text + std::string(kSearchBlock, '%');
            const auto expected =
                static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
                    return kStops.find(c) != std::string_view::npos;
                }));
            ASSERT_EQ(CountPadded<Stops>(buffer.data(), size), expected) << size;
        }
    }
}

}  // namespace
}  // namespace gk
