// RGBA pictures (cursor, icons) and previews of the sheet as PNG files, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Rows top-down. Throws std::runtime_error on failure.
void WritePngRgba(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);

}  // namespace art
