// The server's state numbers. They are stored in saved games and must never change.
#pragma once

#include <cstdint>

namespace cs {

// 13 is never entered but kept for saved games.
enum class ServerStateNo : std::int32_t {
    kWaitClientInit = 0,
    kSendClientInit = 1,
    kWaitBeginPlay = 2,
    kSendBeginPlay = 3,
    kWaitFirstDeal = 4,  // FIRSTDEAL (kept for 5) or ENDPLAY
    kHandleFirstDeal = 5,
    kSendFirstDeal = 6,
    kWaitBetOrSurrender = 7,
    kAnswerSurrender = 8,
    kShowdown = 9,
    kSendRoundAnswer = 10,
    kWaitEndPlay = 11,
    kSendEndPlay = 12,
    kWaitEndPlayBeforeExit = 13,
    kSendEndPlayBeforeExit = 14,
    kWaitClientExit = 15,
    kSendClientExit = 16,
    kEnd = 17,
    kSendFail = 18,
    kFinished = 19,
    kFailed = 20,
};

}  // namespace cs
