/*
 * Writes RGBA pixels through libpng's simplified API, creating the parent directory first and
 * throwing if the sizes disagree or the write fails.
 */
#include "assets/art/Png.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace art {

void WritePngRgba(const std::string& path, int width, int height, const std::vector<Rgba>& pixels) {
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) != pixels.size())
        throw std::runtime_error("picture size does not match its pixels: " + path);
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    // libpng needs the structure zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Written beside the target and renamed only after success, so a failed write leaves an
    // existing picture untouched.
    std::string temporary = path + ".part";
    if (png_image_write_to_file(&image, temporary.c_str(), 0, pixels.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot write " + path + ": " + image.message);
    std::filesystem::rename(temporary, target);
}

}  // namespace art
