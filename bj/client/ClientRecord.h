// The client side of one seat: its states in their fixed order, the player's pending
// requests and the round as the client mirrors it for drawing and button logic.
#pragma once

#include <string>

#include "gamekit/server/Cards.h"

namespace bj {

// Values carried in the button log for a restore, by key, in the step form.
inline constexpr int kValueRememberedBet = 10001;
inline constexpr int kValueInsurance1 = 10002;
inline constexpr int kValueInsurance2 = 10003;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

enum class ClientState : int {
    kSendClientInit = 0,
    kWaitClientInitAnswer = 1,
    kSendBeginPlay = 2,
    kWaitBeginPlayAnswer = 3,
    kBetSetup = 4,
    kBetting = 5,
    kSendFirstDeal = 6,
    kWaitFirstDeal = 7,
    kDealing = 8,
    kTurnSetup = 9,
    kPlayerTurn = 10,
    kSendStand = 11,
    kWaitStandAnswer = 12,
    kSendHit = 13,
    kWaitHitAnswer = 14,
    kHitCard = 15,
    kSendDouble = 16,
    kWaitDoubleAnswer = 17,
    kSplitMove = 18,
    kSendSplit = 19,
    kWaitSplitAnswer = 20,
    kSplitDeal = 21,
    kNextHand = 22,
    kLastCard = 23,
    kBustCard = 24,
    kSendInsurance = 25,
    kWaitInsuranceAnswer = 26,
    kSendWantDealerCards = 27,
    kWaitWantDealerCardsAnswer = 28,
    kDealerPlay = 29,
    kSettle = 30,
    kResultPrompt = 31,
    kWaitContinue = 32,
    kPayout = 33,
    kCollect = 34,
    kSendEndPlay = 35,
    kWaitEndPlayAnswer = 36,
    kSendEndPlayQuit = 37,
    kWaitEndPlayQuitAnswer = 38,
    kSendClientExit = 39,
    kWaitClientExitAnswer = 40,
    kLeaving = 41,
    kFatal = 42,
};

// The state's name as the screenshot runner and logs print it ("BETTING").
const char* ClientStateName(ClientState state);
// The state of that name; false for a name that is none.
bool ClientStateFromName(const std::string& name, ClientState* state);

// Set by buttons and keys, cleared once the client has read them; Leave is never cleared by
// the client.
struct Requests {
    bool deal = false;
    bool stand = false;
    bool hit = false;
    bool doubleDown = false;
    bool split = false;
    bool leave = false;
    void ClearPlay() { deal = stand = hit = doubleDown = split = false; }
};

// Where the chips lie, in the order the jitter table and the stacks number them.
enum ChipSpot : int {
    kStake1 = 0,
    kDouble1 = 1,
    kStake2 = 2,
    kDouble2 = 3,
    kInsurance1 = 4,
    kInsurance2 = 5,
    kChipSpots = 6,
};

// Decoded result flags.
inline constexpr int kResultNoPlay = 0;
inline constexpr int kResultLose = 1;
inline constexpr int kResultPush = 2;
inline constexpr int kResultWin = 3;
inline constexpr int kResultNatural = 4;

struct ClientRecord {
    gk::CardPile current{};
    gk::CardPile dealer{};
    gk::CardPile finished1{};
    gk::CardPile finished2{};
    gk::CardPile waitingSplit{};
    ClientState state = ClientState::kSendClientInit;
    double bet = 0;
    double rememberedBet = 0;
    double moneyLeft = 0;
    double minBet = 0;
    double maxBet = 0;
    double chips[kChipSpots] = {};
    double savedStake1 = 0;
    double savedDouble1 = 0;
    int splitState = 0;   // 0 none, 1 playing hand 1, 2 playing hand 2
    int doubleState = 0;  // 0 none, 1 extra card still to request, 2 requested
    int acesLock = 0;
    int marker = 0;  // 0 none, 1 hand 1, 2 hand 2
    Requests requests;
    double winAmount1 = 0;
    double winAmount2 = 0;
    int result1 = 0;
    int result2 = 0;
    int insuranceResult = 0;
    std::string errorText = "No error";
    std::string resultText;
};

}  // namespace bj
