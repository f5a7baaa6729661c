// Texts fitted to the places of the screen they are drawn in: a line wider than its place
// is broken at a space (or, one word alone, where it must), and what cannot fit is left out.
#pragma once

#include <string>
#include <string_view>

#include "gamekit/graphics/BitmapFont.h"

namespace cash {

// The text broken into lines no wider than width, at most as many as fit in height (lines
// step font height - 2, as they are drawn).
std::string FitToBox(std::string_view text, const gk::BitmapFont& font, int width, int height);
// The first line of the text, as many of its characters as fit in width.
std::string FitToLine(std::string_view text, const gk::BitmapFont& font, int width);

}  // namespace cash
