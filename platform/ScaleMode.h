// How the desktop shows a window's picture in a client area larger than the window was made
// for, the player's choice (the lobby keeps it and hands it to each module it starts):
// - whole steps: the largest whole factor that fits, nearest neighbour; the module sees a
//   client area of (real size / factor) and centres its own picture in it;
// - sharp: the module sees the size it asked for, shown at the largest whole factor that
//   fits, centred between black borders;
// - smooth: the module sees the size it asked for, shown as large as fits keeping its
//   proportions; a whole factor stays sharp, any other size is filtered.
#pragma once

#include <string_view>

namespace plat {

enum class ScaleMode { kWholeSteps, kSharp, kSmooth };

inline constexpr ScaleMode kScaleModes[] = {ScaleMode::kWholeSteps, ScaleMode::kSharp,
                                            ScaleMode::kSmooth};

// Its name in a launch variable or a settings file.
inline constexpr std::string_view TextOf(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::kSharp:
            return "sharp";
        case ScaleMode::kSmooth:
            return "smooth";
        case ScaleMode::kWholeSteps:
            break;
    }
    return "whole";
}

// The mode a text names; anything else is whole steps, the way it always was.
inline ScaleMode ScaleModeFromText(std::string_view text) {
    for (ScaleMode mode : kScaleModes)
        if (text == TextOf(mode))
            return mode;
    return ScaleMode::kWholeSteps;
}

inline ScaleMode ScaleModeFromText(const char* text) {
    return ScaleModeFromText(text == nullptr ? std::string_view() : std::string_view(text));
}

}  // namespace plat
