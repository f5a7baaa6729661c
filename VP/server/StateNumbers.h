// The server's state numbers. They are stored in saved games and must never change.
#pragma once

#include <cstdint>

namespace vp {

// 8 to 14 and 17 are not used.
enum class ServerStateNo : std::int32_t {
    kWaitClientInit = 0,
    kSendClientInit = 1,
    kWaitBeginPlay = 2,
    kSendBeginPlay = 3,
    kWaitFirstDeal = 4,  // or ENDPLAY, when the player leaves
    kHandleFirstDeal = 5,
    kSendFirstDeal = 6,
    kWaitFinalDeal = 7,
    kWaitEndPlay = 15,
    kSendEndPlay = 16,
    kSendEndPlayQuit = 18,
    kWaitClientExit = 19,
    kSendClientExit = 20,
    kEnd = 21,
    kSendFail = 22,
    kFinished = 23,
    kFailed = 24,
    kHandleFinalDeal = 25,
    kSendFinalDeal = 26,
};

}  // namespace vp
