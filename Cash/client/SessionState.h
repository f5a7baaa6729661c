// The states of the cashier's client, numbered as they follow one another. Every request
// takes three: compose (once the endpoint can send), send (until the link has taken it)
// and wait (for the answer, then check and read it).
#pragma once

#include <cstdint>

namespace cash {

enum class SessionState : std::int32_t {
    kWaitAccountRecord = 0,
    kComposeGetUser = 1,
    kSendGetUser = 2,
    kWaitGetUser = 3,
    kComposeGetValidCards = 4,
    kSendGetValidCards = 5,
    kWaitGetValidCards = 6,
    kComposeGetAccountInfo = 7,
    kSendGetAccountInfo = 8,
    kWaitGetAccountInfo = 9,
    kComposeGetOrderTypeInfo = 10,
    kSendGetOrderTypeInfo = 11,
    kWaitGetOrderTypeInfo = 12,
    kComposeGetCreditCardInfo = 13,
    kSendGetCreditCardInfo = 14,
    kWaitGetCreditCardInfo = 15,
    kMainScreen = 16,
    kIdle = 17,
    kDepositDialog = 18,
    kWithdrawalDialog = 19,
    kComposeRequestSecurityCode = 20,
    kSendRequestSecurityCode = 21,
    kWaitRequestSecurityCode = 22,
    kComposeDeposit = 23,
    kSendDeposit = 24,
    kWaitDeposit = 25,
    kComposeWithdraw = 26,
    kSendWithdraw = 27,
    kWithdrawCountdown = 28,
    kWaitWithdraw = 29,
    kRefusal = 30,
    kWaitForOk = 31,
    kComposeGetOrderLog = 32,
    kSendGetOrderLog = 33,
    kWaitGetOrderLog = 34,
    kComposeEndModule = 35,
    kSendEndModule = 36,
    kWaitEndModule = 37,
    kClosing = 38,
    kFatalError = 39,
    kFailing = 40,
};

}  // namespace cash
