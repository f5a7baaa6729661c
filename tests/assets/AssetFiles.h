// The generated casino data as the modules find it, read straight from the build tree.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/GamePalette.h"

namespace assets_test {

inline const std::string kDataDir = CASINO_DATA_DIR;
inline const std::string kRes = kDataDir + "/games/BJ/res";
inline const std::string kWav = kDataDir + "/games/wav";
inline const std::string kMidi = kDataDir + "/games/midi";

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The sheet loaded and remapped to the palette built from it, as a module's start-up does.
struct Sheet {
    gk::DibImage image;
    gk::GamePalette palette;
    bool remapChanged = false;

    Sheet() {
        auto bytes = ReadFile(kRes + "/Data.bmp");
        EXPECT_EQ(image.LoadFromBytes(bytes), 1) << image.LastErrorText();
        EXPECT_EQ(palette.Create(image), 1);
        std::vector<std::uint8_t> before(image.Bits().begin(), image.Bits().end());
        EXPECT_EQ(gk::Remap(image, palette), 1);
        remapChanged = !std::equal(before.begin(), before.end(), image.Bits().begin());
    }
    int At(int x, int y) const {
        const std::uint8_t* p = image.PixelAddress(x, y);
        return p == nullptr ? -1 : *p;
    }
};

}  // namespace assets_test
