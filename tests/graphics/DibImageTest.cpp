// The bitmap reader on made files: depths, colour tables, bottom-up rows with padding, and
// every way a file can be broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "gamekit/graphics/Blit.h"
#include "gamekit/graphics/GraphicsTexts.h"
#include "tests/graphics/GraphicsFixtures.h"
#include "tests/support/ModuleRig.h"

namespace {

using gfx_test::BmpShape;
using gfx_test::MakeBmp;
using gfx_test::Poke;

// Builds bitmap files in memory, loads them into a DibImage and checks sizes, colour table, pixels
// and error texts. A test either changes a BmpShape before MakeBmp writes the file or damages the
// bytes of a good one afterwards. Blank images made without a file and the limits on pixel access
// are covered as well, and the last test loads through the platform's files. Errors are read from
// the image and, where one was passed in, from the LastError shared with its owner.
TEST(DibLoad, EightBitRowsAreBottomUpWithPaddedStride) {
    BmpShape shape;  // 5 wide: rows padded to 8 bytes
    auto bytes = MakeBmp(shape);
    gk::DibImage image;
    ASSERT_EQ(image.LoadFromBytes(bytes), 1);
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Height(), 3);
    // Rows are padded to a multiple of 4 bytes, so 5 pixels take 8.
    EXPECT_EQ(image.Stride(), 8);
    EXPECT_TRUE(image.Is8Bit());
    EXPECT_EQ(image.Clip(), (plat::RECT{0, 0, 5, 3}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(gfx_test::At(image, x, y), x + 16 * y) << x << "," << y;
    // The bottom row comes first in the block, its padding kept.
    EXPECT_EQ(image.Bits()[0], 0 + 16 * 2);
    // Bytes 5 to 7 of each row are padding. The file's filler is still there, so the block is kept
    // as it was read and not packed to the width.
    EXPECT_EQ(image.Bits()[5], 0xEE);
    EXPECT_EQ(image.ColorTable()[200], shape.colour(200));
}

TEST(DibLoad, ColourTableLengthFollowsColoursUsedOrDepth) {
    struct Case {
        int bitCount;
        std::uint32_t clrUsed;
        int entries;
    } cases[] = {{8, 0, 256}, {8, 16, 16}, {8, 1, 1}, {4, 0, 16}, {1, 0, 2}, {24, 0, 0}};
    for (const Case& c : cases) {
        BmpShape shape;
        shape.width = 8;
        shape.bitCount = c.bitCount;
        shape.clrUsed = c.clrUsed;
        gk::DibImage image;
        ASSERT_EQ(image.LoadFromBytes(MakeBmp(shape)), 1) << c.bitCount << "/" << c.clrUsed;
        EXPECT_EQ(image.ColorCount(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(image.ColorTable()[c.entries - 1], shape.colour(c.entries - 1));
        }
        // With 256 entries there is no next slot to look at.
        if (c.entries < 256) {
            EXPECT_EQ(image.ColorTable()[c.entries], gk::RgbQuad{});  // nothing read past it
        }
        if (c.bitCount == 8) {
            EXPECT_EQ(gfx_test::At(image, 3, 1), 3 + 16);  // pixels found after a short table
        }
    }
}

TEST(DibLoad, LongerInformationHeaderPutsTheTableAfterIt) {
    BmpShape shape;
    // The table follows the 14-byte file header and this header, so it starts at 138 and not at
    // the usual 54.
    shape.headerSize = 124;
    gk::DibImage image;
    ASSERT_EQ(image.LoadFromBytes(MakeBmp(shape)), 1);
    EXPECT_EQ(image.ColorTable()[0], shape.colour(0));
    EXPECT_EQ(gfx_test::At(image, 4, 2), 4 + 32);
}

TEST(DibLoad, OtherDepthsLoadButEveryPixelOperationRefusesThem) {
    BmpShape shape;
    shape.bitCount = 24;
    gk::LastError moduleError;
    gk::DibImage deep(&moduleError);
    ASSERT_EQ(deep.LoadFromBytes(MakeBmp(shape)), 1);
    EXPECT_EQ(deep.BitCount(), 24);
    EXPECT_EQ(deep.PixelAddress(0, 0), nullptr);
    EXPECT_EQ(moduleError.Text(), gk::kDibNot256Colors);

    gk::DibImage eight;
    eight.CreateBlank(8, 8);
    // With a source of the wrong depth, the error is left on the destination image.
    EXPECT_EQ(gk::Blit(deep, eight, 0, 0, 0, 0, 2, 2), 0);
    EXPECT_EQ(eight.LastErrorText(), gk::kDibNot256Colors);
    gk::DibImage eightToo;
    eightToo.CreateBlank(8, 8);
    EXPECT_EQ(gk::Blit(eightToo, deep, 0, 0, 0, 0, 2, 2), 0);
    EXPECT_EQ(gk::Fill(deep, 0, 0, 2, 2, 1), 0);
    EXPECT_EQ(deep.LastErrorText(), gk::kDibNot256Colors);
}

TEST(DibPixels, AddressOutsideTheImageIsRefused) {
    gk::DibImage image;
    ASSERT_EQ(image.CreateBlank(4, 2), 1);
    // The first position past each edge of the 4 × 2 image, one edge at a time.
    for (auto [x, y] : {std::pair{4, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(image.PixelAddress(x, y), nullptr) << x << "," << y;
        EXPECT_EQ(image.LastErrorText(), gk::kDibPointOutOfRange);
    }
    // The last valid pixel, so the limits are not one too tight.
    EXPECT_NE(image.PixelAddress(3, 1), nullptr);
}

TEST(DibCreate, BlankImageIsZeroedWithAGreyTable) {
    gk::DibImage image;
    ASSERT_EQ(image.CreateBlank(7, 3), 1);
    EXPECT_TRUE(image.Is8Bit());
    EXPECT_EQ(image.Stride(), 8);
    EXPECT_EQ(image.ColorCount(), 256);
    EXPECT_EQ(image.ColorTable()[77], (gk::RgbQuad{77, 77, 77, 0}));
    // Covers the whole block, including the padding byte at the end of each 7-pixel row.
    for (std::uint8_t b : image.Bits()) EXPECT_EQ(b, 0);
    EXPECT_EQ(image.Clip(), (plat::RECT{0, 0, 7, 3}));
}

// Each broken file, the text it gives, and that the image keeps what it had.
TEST(DibLoad, BrokenFilesGiveTheirTextAndLeaveThePreviousContents) {
    BmpShape shape;
    const auto good = MakeBmp(shape);
    const auto layout = gfx_test::LayoutOf(shape);
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        // The edits use the bitmap format's offsets: file size at 2, start of the pixels at 10,
        // header size at 14, width at 18, height at 22, colours used at 46. The cut to 53 bytes is
        // one short of the two headers, 14 + 40. A width of 0x7FFFFFFF rounds up to a stride of
        // 0x80000000, too large for a signed 32-bit number.
        std::function<void(Bytes&)> breakIt;
        const char* text;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, gk::kDibFileHeaderShort},
        {"headers cut", [](Bytes& b) { b.resize(53); }, gk::kDibFileHeaderShort},
        {"no signature", [](Bytes& b) { b[1] = 'A'; }, gk::kDibNotBitmap},
        {"old 12-byte header", [](Bytes& b) { Poke<std::uint32_t>(b, 14, 12); }, gk::kDibNotBitmap},
        {"short header size", [](Bytes& b) { Poke<std::uint32_t>(b, 14, 20); }, gk::kDibNotBitmap},
        {"zero width", [](Bytes& b) { Poke<std::int32_t>(b, 18, 0); }, gk::kDibNotBitmap},
        {"top-down rows", [](Bytes& b) { Poke<std::int32_t>(b, 22, -3); }, gk::kDibNotBitmap},
        {"table too large", [](Bytes& b) { Poke<std::uint32_t>(b, 46, 257); }, gk::kDibNotBitmap},
        {"table cut", [&](Bytes& b) { b.resize(layout.tableAt + 100); }, gk::kDibColorTableShort},
        {"bits cut", [](Bytes& b) { b.resize(b.size() - 1); }, gk::kDibBitsShort},
        {"file size below the rows",
         [](Bytes& b) { Poke<std::uint32_t>(b, 2, static_cast<std::uint32_t>(b.size() - 8)); },
         gk::kDibBitsShort},
        {"file size below the offset", [](Bytes& b) { Poke<std::uint32_t>(b, 2, 10); },
         gk::kDibBitsShort},
        {"offset past the end", [](Bytes& b) { Poke<std::uint32_t>(b, 10, 0xFFFFFFF0u); },
         gk::kDibBitsShort},
        {"file size past the end", [](Bytes& b) { Poke<std::uint32_t>(b, 2, 0xFFFFFFFFu); },
         gk::kDibBitsShort},
        {"huge width", [](Bytes& b) { Poke<std::int32_t>(b, 18, 0x7FFFFFFF); }, gk::kDibBitsShort},
    };
    for (const Case& c : cases) {
        gk::LastError moduleError;
        gk::DibImage image(&moduleError);
        // Differs in size from the 5 × 3 good file, so the checks after a failed load can tell old
        // contents from partly loaded new ones.
        BmpShape before;
        before.width = 2;
        before.height = 2;
        ASSERT_EQ(image.LoadFromBytes(MakeBmp(before)), 1);
        // A new copy each time, so damage from one case does not reach the next.
        Bytes bytes = good;
        c.breakIt(bytes);
        EXPECT_EQ(image.LoadFromBytes(bytes), 0) << c.name;
        EXPECT_EQ(image.LastErrorText(), c.text) << c.name;
        // The same text must reach both places, the image and the error object given to it.
        EXPECT_EQ(moduleError.Text(), c.text) << c.name;
        EXPECT_EQ(image.Width(), 2) << c.name;
        EXPECT_EQ(gfx_test::At(image, 1, 1), 1 + 16) << c.name;
        // Success does not clear the last error.
        EXPECT_EQ(image.LoadFromBytes(good), 1);
        EXPECT_EQ(moduleError.Text(), c.text) << c.name;
    }
}

TEST(DibLoad, GarbageNeverReadsOutsideTheFile) {
    // The fixed seed repeats the same files on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    const auto good = MakeBmp(BmpShape{});
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        // The length runs from 0 to 39 bytes more than the good file; growing adds zeros.
        bytes.resize(random() % (good.size() + 40));
        // Overwrites up to five bytes. The test for empty also keeps the remainder below from
        // dividing by zero.
        for (int flips = static_cast<int>(random() % 6); flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        gk::DibImage image;
        // A refused file is a fine result. Other depths are skipped because PixelAddress refuses
        // them even when the load succeeds.
        if (image.LoadFromBytes(bytes) == 1 && image.Is8Bit()) {
            // Whatever loaded can be addressed everywhere it claims to be.
            for (int y = 0; y < image.Height(); y += std::max(1, image.Height() / 4))
                for (int x = 0; x < image.Width(); x += std::max(1, image.Width() / 4))
                    ASSERT_NE(image.PixelAddress(x, y), nullptr);
            // Multiplied in 64 bits, since damaged headers can claim sizes whose product overflows
            // an int.
            ASSERT_GE(static_cast<std::int64_t>(image.Bits().size()),
                      std::int64_t{image.Stride()} * image.Height());
        }
    }
}

TEST(DibLoad, ReadsTheModulesBackslashPathsAndReportsMissingFiles) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "res");
    auto bytes = MakeBmp(BmpShape{});
    // The unnamed stream is destroyed at the end of this statement, which closes the file and puts
    // its bytes on disk before Load opens it.
    std::ofstream(dir.path() / "res" / "Data.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The temporary folder becomes the root for the platform's files, so the backslash path must
    // be resolved to the res folder made above.
    gfx_test::Window window(640, 480, dir.path().string());
    gk::DibImage image;
    EXPECT_EQ(image.Load(window.platform->files(), gk::kDataBmpPath), 1);
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Load(window.platform->files(), "res\\Missing.bmp"), 0);
    EXPECT_EQ(image.LastErrorText(), gk::kDibOpenFailed);
    // A file that cannot be opened also leaves the earlier image in place.
    EXPECT_EQ(image.Width(), 5);
}

}  // namespace
