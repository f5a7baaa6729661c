/*
 * Turns palette indices into a PNG on disk in two stages: libpng writes to a temporary file next
 * to the target, and that file takes the target's name once encoding and flushing have both
 * succeeded. SaveWindowPng feeds the same path with a window's current picture and palette.
 * Failures come back as a plain false, with no reason given to the caller.
 */
#include "platform/headless/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace plat {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; this keeps the jump away from C++ objects with
// destructors by doing all of libpng's work in one plain function.
bool Encode(std::FILE* file, const std::uint8_t* indices, int width, int height,
            const PaletteEntries& palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_color colours[256];
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    // A libpng error in the calls below lands here with a nonzero value. png, info and colours are
    // set before this point and not changed after it, so they still hold their values after the
    // jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& indices, int width,
              int height, const PaletteEntries& palette) {
    // The exact match lets Encode step from row to row with no bounds check: 640 by 480 needs
    // 307200 indices.
    if (width <= 0 || height <= 0 ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    // Written beside the target and renamed, so a failure never leaves half a file.
    std::string temporary = path + ".part";
    bool ok = false;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (!file)
            return false;
        ok = Encode(file.get(), indices.data(), width, height, palette);
        // The flush stands first so it runs even after a failed encode. It reports write errors,
        // such as a full disk, that FileCloser would drop; leaving the block then closes the file
        // before the rename.
        ok = std::fflush(file.get()) == 0 && ok;
    }
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool SaveWindowPng(const HeadlessPlatform& platform, HWND window, const std::string& path) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t>* picture = platform.Picture(window, &width, &height);
    const PaletteEntries* palette = platform.PaletteOf(window);
    if (picture == nullptr || palette == nullptr)
        return false;
    return WritePng(path, *picture, width, height, *palette);
}

}  // namespace plat
