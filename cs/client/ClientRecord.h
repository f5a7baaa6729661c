// The client's record: its states in their fixed numbers, the cards and result of the
// round, the ante being placed and the one remembered, the player's requests and money.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cs {

// The last ante, carried in the button log for a restore (step form).
inline constexpr int kValueLastAnte = 10001;

enum class ClientState : int {
    kSendClientInit = 0,
    kClientInitSent = 1,
    kWaitClientInitAnswer = 2,
    kSendBeginPlay = 3,
    kBeginPlaySent = 4,
    kWaitBeginPlay = 5,
    kAnteSetup = 6,
    kAntePhase = 7,
    kSendFirstDeal = 8,
    kFirstDealSent = 9,
    kWaitFirstDeal = 10,
    kChoiceSetup = 11,
    kChoice = 12,
    kSendSurrender = 13,
    kSurrenderSent = 14,
    kWaitSurrenderAnswer = 15,
    kSendBet = 16,
    kBetSent = 17,
    kWaitBetAnswer = 18,
    kInvalidAnte = 19,
    kDealing = 20,
    kRoundEndSetup = 21,
    kWaitContinue = 22,
    kTurnDealer = 23,
    kCollect = 24,
    kRelay = 25,
    kResult = 26,
    kStacksLeave = 27,
    kSendEndPlayQuit = 28,
    kSendEndPlay = 29,
    kEndPlaySent = 30,
    kWaitEndPlayAnswer = 31,
    kEndPlayQuitSent = 32,
    kWaitEndPlayQuitAnswer = 33,
    kSendClientExit = 34,
    kClientExitSent = 35,
    kWaitClientExitAnswer = 36,
    kFatal = 37,
    kFatalBox = 38,
    kSaveOptions = 39,
    kLeaving = 40,
    kFatalLeaving = 41,
};
inline constexpr int kClientStateCount = 42;

// The state's name as error texts and scripted runs know it ("WAITFIRSTDEAL"), or its
// number for the states without one.
std::string ClientStateName(ClientState state);
// The state of that name or number; false for none.
bool ClientStateFromName(const std::string& name, ClientState* state);

// Showdown result codes.
enum Result : std::int32_t { kPlayerWins = 0, kDealerWins = 1, kNotQualified = 2, kPush = 3 };

struct CSClientState {
    ClientState state = ClientState::kSendClientInit;
    std::array<std::int32_t, 10> cards{};  // player 0..4, dealer's open card 5, then 6..9
    std::int32_t result = 0;
    std::array<std::array<std::int32_t, 5>, 2> displayOrder{};  // player, dealer
    double ante = 0;
    double lastAnte = 0;
    std::int32_t dealRequest = 0, surrenderRequest = 0, betRequest = 0;
    std::int32_t quitRequest = 0;
    double money = 0;
    std::string message = "No error";  // the client's error text
    double smallestAnte = 0, largestAnte = 0;
};

// What the closing chip animation needs of the round.
struct RoundValues {
    double anteSent = 0;
    double anteWinnings = 0;
    double betPlaced = 0;  // 2 x ante, 0 after a surrender
    double betWinnings = 0;
    bool paid = false;  // paid or refunded
};

}  // namespace cs
