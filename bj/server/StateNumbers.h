// The server's state numbers. They are stored in saved games and must never change.
#pragma once

#include <cstdint>

namespace bj {

enum class ServerStateNo : std::int32_t {
    kWaitClientInit = 0,
    kSendClientInit = 1,
    kWaitBeginPlay = 2,
    kSendBeginPlay = 3,
    kWaitFirstDeal = 4,
    kHandleFirstDeal = 5,
    kSendFirstDeal = 6,
    kWaitPlayerAction = 7,
    kHandleStand = 8,
    kHandleDouble = 9,
    kHandleHit = 12,
    kSendHit = 14,
    kWaitEndPlay = 15,
    kSendEndPlay = 16,
    kSendEndPlayQuit = 18,
    kWaitClientExit = 19,
    kSendClientExit = 20,
    kClientExitSent = 21,
    kSendFail = 22,
    kEnded = 23,
    kFailed = 24,
    kWaitDealerCards = 25,
    kSendHandsDone = 26,
    kSendNextHand = 27,
    kSendInsurance = 28,
    kSendDealerCards = 29,
    kWaitInsurance = 30,
    kHandleSplit = 31,
    kSendDouble = 32,
    kSendSplit = 33,
};

}  // namespace bj
