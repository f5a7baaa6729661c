// The machine's client: its states in their fixed numbers, the player's requests, the
// three money pots and the hand as last answered.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VP/table/TableLayout.h"
#include "gamekit/server/Cards.h"

namespace vp {

// Values carried in the button log for a restore (float values).
inline constexpr int kValueBet = 10001;
inline constexpr int kValueCredits = 10002;
inline constexpr int kValueCoinValue = 10003;
inline constexpr int kValueMoney = 10004;

enum class ClientState : std::int32_t {
    kDealFlipSetup = 0,
    kDealAnimation = 1,
    kDrawFlipSetup = 2,
    kDrawAnimation = 3,
    kHoldsDone = 4,
    kFinalDealAnimBack = 5,
    kSendClientInit = 6,
    kClientInitSent = 7,
    kWaitClientInitAnswer = 8,
    kSendBeginPlay = 9,
    kBeginPlaySent = 10,
    kWaitBeginPlay = 11,
    kBetSetup = 12,
    kBetting = 13,
    kSendFirstDeal = 14,
    kFirstDealSent = 15,
    kWaitFirstDeal = 16,
    kHoldSetup = 17,
    kHolding = 18,
    kSendFinalDeal = 19,
    kFinalDealSent = 20,
    kWaitFinalDealAnswer = 21,
    kSendEndPlay = 22,
    kEndPlaySent = 23,
    kWaitEndPlayAnswer = 24,
    kSendEndPlayQuit = 25,
    kEndPlayQuitSent = 26,
    kWaitEndPlayQuitAnswer = 27,
    kSendClientExit = 28,
    kClientExitSent = 29,
    kWaitClientExitAnswer = 30,
    kSaveOptions = 31,
    kLeaving = 32,
    kFatal = 33,
    kFatalBox = 34,
    kFatalLeaving = 35,
};
inline constexpr int kClientStateCount = 36;

// The state's name as logs and scripted runs use it ("WAITFIRSTDEAL", "STATE13").
std::string ClientStateName(ClientState state);
bool ClientStateFromName(const std::string& name, ClientState* state);

struct HandPlace {
    gk::Card card{};  // suit 0 with value 0: an empty place
    std::int32_t hold = 0;
};

// The money inside and outside the machine, in the client's keeping only.
struct Pots {
    double money = 0;    // dollars outside the machine
    double credits = 0;  // dollars in the machine
    double bet = 0;      // coins on the coming hand, 0..5
    double lastBet = 0;  // coins of the finished hand, shown until the next bet
    double won = 0;      // dollars won by the last hand
};

struct ClientRecord {
    std::array<HandPlace, layout::kCardPlaces> hand{};
    ClientState state = ClientState::kSendClientInit;
    std::int32_t dealRequest = 0;
    std::array<std::int32_t, layout::kCardPlaces> holdRequests{};
    std::string message = "No error";
    Pots pots;
    std::int32_t quitRequest = 0;
    std::int32_t handCode = 0;

    void ClearInput() {
        dealRequest = 0;
        holdRequests = {};
    }
};

}  // namespace vp
