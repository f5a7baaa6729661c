// How the main client tells a module process how to start: names in its environment.
#pragma once

#include <cstdlib>
#include <string_view>

#include "platform/Types.h"

namespace gk {

// The show command (SW_SHOWNORMAL, SW_SHOWMAXIMIZED ...) for the main window.
inline constexpr const char* kShowCommandVariable = "CASINO_SHOW_COMMAND";
// "1": nobody is at the screen (automated runs); boxes answer themselves.
inline constexpr const char* kUnattendedVariable = "CASINO_UNATTENDED";
// How the desktop shows a table in a window larger than its picture, the player's choice
// in the lobby: "whole" (whole steps, the module's own centring), "sharp" (a whole factor
// between black borders) or "smooth" (filling the window, proportions kept). Read by the
// desktop backend only.
inline constexpr const char* kScalingVariable = "CASINO_SCALING";

// The show command a variable's text names; anything else is the normal one.
inline int ShowCommandFromText(const char* text) {
    if (text == nullptr)
        return plat::SW_SHOWNORMAL;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    bool known = value == plat::SW_SHOWNORMAL || value == plat::SW_SHOWMAXIMIZED ||
                 value == plat::SW_SHOWMINIMIZED || value == plat::SW_HIDE;
    return end != text && *end == '\0' && known ? static_cast<int>(value) : plat::SW_SHOWNORMAL;
}

inline bool UnattendedFromText(const char* text) {
    return text != nullptr && std::string_view(text) == "1";
}

}  // namespace gk
