// What differs between the four modules' shells.
#pragma once

#include <cstdint>
#include <string_view>

namespace gk {

enum class FrameCatchUp { kCappedAt40, kDroppedOver40, kNone };
enum class ErrorReporting { kShowAtOnce, kDeferred, kDeferredWithLocation };
enum class MusicRestart { kWhileActive, kAlways, kNever };

struct ModuleParams {
    std::string_view title;   // window class and title
    std::string_view gameId;  // given to ServerInit; empty for the cashier
    std::string_view optionsFile;
    std::string_view musicFile;
    std::uint32_t heartbeatAfterMs;  // a heartbeat goes out once now - last exceeds this
    std::string_view lostConnectionCaption;
    MusicRestart musicRestart;
    FrameCatchUp catchUp;
    std::uint32_t idlePauseMs;
    bool serverFatalBox;
    bool restore;
    int iconId;
    std::string_view helpFile;
    std::string_view cantQuitText;
    ErrorReporting errorReporting;
    bool clientNotifyHook;
    bool raiseTimerResolution;
    bool keyDownHandled;  // WM_KEYDOWN returns 0 instead of default processing
    int pictureWidth = 640;
    int pictureHeight = 480;
    // The cashier: closing only sets the client's end request (no quit dialogue), and the
    // balance request is answered with the account record as it stands.
    bool closeSetsEndRequest = false;
    bool balanceRequestSendsRecord = false;
};

}  // namespace gk
