// The PNG writer: what it writes reads back as the same picture, and bad requests leave no
// file behind.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/PngWriter.h"

namespace {

// Checks the PNG writer by handing it palette indices, reading the finished file back through
// libpng's simplified API and comparing sizes and colours. Each test makes its own Scratch
// directory, created on construction and deleted with its contents on destruction, so an emptiness
// check there sees just what that test left. Ramp supplies the colours; its red value equals the
// index, so a wrong index shows up as a wrong colour.
struct Scratch {
    Scratch() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("png-test-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, which would end the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
};

// Entry i is {i, 255 - i, i * 3 cut to a byte}: entry 100 is {100, 155, 44}, since 300 - 256 = 44.
plat::PaletteEntries Ramp() {
    plat::PaletteEntries palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 3)};
    return palette;
}

TEST(PngWriter, WritesAnIndexedPictureThatReadsBackTheSame) {
    Scratch scratch;
    const int width = 7, height = 3;
    std::vector<std::uint8_t> indices(width * height);
    // The 21 indices run from 0 to 220, so none wraps at 256 and no two pixels share a colour.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 11);
    const auto palette = Ramp();
    const std::string path = (scratch.dir / "shot.png").string();
    ASSERT_TRUE(plat::WritePng(path, indices, width, height, palette));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.height, 3u);
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);  // stored as a palette picture
    // The format has to be set between begin and finish: it asks libpng to expand the palette to
    // RGB, and PNG_IMAGE_SIZE computes the buffer from it, here 7 * 3 * 3 = 63 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const plat::Rgb& want = palette[indices[i]];
        ASSERT_EQ(rgb[3 * i], want.r) << i;
        ASSERT_EQ(rgb[3 * i + 1], want.g) << i;
        ASSERT_EQ(rgb[3 * i + 2], want.b) << i;
    }
    // Writing again replaces the file.
    ASSERT_TRUE(plat::WritePng(path, std::vector<std::uint8_t>(4, 1), 2, 2, palette));
    png_image again{};
    again.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&again, path.c_str()), 0);
    EXPECT_EQ(again.width, 2u);
    // Reading stopped after the header, so the image is freed by hand; png_image_finish_read would
    // have released it.
    png_image_free(&again);
}

TEST(PngWriter, RefusesMismatchedSizesAndUnwritablePlacesWithoutLeavingFiles) {
    Scratch scratch;
    const auto palette = Ramp();
    const std::string path = (scratch.dir / "bad.png").string();
    EXPECT_FALSE(plat::WritePng(path, std::vector<std::uint8_t>(5), 2, 3, palette));
    EXPECT_FALSE(plat::WritePng(path, {}, 0, 0, palette));
    // -2 * -3 is 6, which matches the six indices, so a comparison of the product alone would let
    // this through.
    EXPECT_FALSE(plat::WritePng(path, std::vector<std::uint8_t>(6), -2, -3, palette));
    EXPECT_FALSE(plat::WritePng((scratch.dir / "missing" / "x.png").string(),
                                std::vector<std::uint8_t>(4), 2, 2, palette));
    // This also shows that the "missing" directory was not created on the way.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.dir));
}

TEST(PngWriter, SavesWhatAHeadlessWindowShows) {
    Scratch scratch;
    plat::HeadlessPlatform platform;
    plat::WindowClass wc;
    wc.name = "Shot";
    wc.proc = [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        return m == plat::WM_CREATE ? 0 : platform.DefWindowProc(h, m, w, l);
    };
    platform.RegisterClass(wc);
    plat::HWND hwnd = platform.CreateWindow({"Shot", "Shot", plat::WS_POPUP, 0, 0, 4, 2});
    const std::string path = (scratch.dir / "window.png").string();
    EXPECT_FALSE(plat::SaveWindowPng(platform, hwnd, path));  // nothing shown yet
    EXPECT_FALSE(plat::SaveWindowPng(platform, hwnd + 100, path));

    const std::uint8_t row[4] = {9, 8, 7, 6};
    platform.SetPalette(hwnd, Ramp());
    platform.PresentRect(hwnd, {row, 4, 1, 4}, {0, 0, 4, 1}, 0, 1);
    ASSERT_TRUE(plat::SaveWindowPng(platform, hwnd, path));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    EXPECT_EQ(rgb[3 * 4 + 0], 9);  // second row, first pixel: index 9
    EXPECT_EQ(rgb[3 * 4 + 1], 255 - 9);
    EXPECT_EQ(rgb[0], 0);  // first row untouched: index 0
}

}  // namespace
