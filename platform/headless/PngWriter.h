// Saves an 8-bit picture with its palette as a PNG file, so tests and the screenshot tools
// can keep what a window shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace plat {

// Rows top-down, width × height indices. False (and no file left behind) when the sizes do
// not match or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& indices, int width,
              int height, const PaletteEntries& palette);

// What the window shows now, through its palette; false when it has shown nothing yet.
bool SaveWindowPng(const HeadlessPlatform& platform, HWND window, const std::string& path);

}  // namespace plat
