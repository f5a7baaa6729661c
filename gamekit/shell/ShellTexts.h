// The shell's own texts, kept in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gk {

inline constexpr const char* kNeeds256Colours =
    "This game requires 256 colors or more!\nChange to display mode that has at least 256 "
    "colors and try again.";
inline constexpr const char* kSetupApplicationFailed = "Failed to setup application!";
inline constexpr const char* kSetupWindowsFailed = "Failed to setup the windows!";
inline constexpr const char* kConnectionLost = "Connection with mainclient is lost";
inline constexpr const char* kServerFatalError = "SERVER FATAL ERROR";
inline constexpr const char* kReturnToMainMenu = "Return to main menu?";
inline constexpr const char* kHelpFailed = "Unable to activate help";
inline constexpr const char* kTitleTooLong = "ERROR: STRING TO LONG!!";
inline constexpr std::size_t kMaxTitleLength = 250;
// Shown in the title while the client waits for an answer.
inline constexpr const char* kWaitingText = "waiting for the casino";
inline constexpr std::uint32_t kIndicatorStepMs = 250;

}  // namespace gk
