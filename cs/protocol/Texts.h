// The Caribbean Stud game's own texts: its name and data key, its commands and tags, and
// the error texts of its server. The texts every game shares are in gamekit's FrameTexts.h.
#pragma once

#include <string_view>

#include "gamekit/server/FrameTexts.h"

namespace cs::txt {

inline constexpr std::string_view kGameName = "CS";
inline constexpr std::string_view kDataKey = "CSDATA";

// Betting-limit names of the ante.
inline constexpr const char* kMinBetLimit = "minBetCaribbeanStud";
inline constexpr const char* kMaxBetLimit = "maxBetCaribbeanStud";

// Requests and their answers.
inline constexpr std::string_view kPlayerBet = "PLAYERBET";
inline constexpr std::string_view kPlayerBetAnswer = "PLAYERBETANSWER";
inline constexpr std::string_view kPlayerSur = "PLAYERSUR";
inline constexpr std::string_view kPlayerSurAnswer = "PLAYERSURANSWER";

// Payload tags.
inline constexpr std::string_view kAnte = "ANTE";
inline constexpr std::string_view kFirstCards = "FIRSTCARDS";
inline constexpr std::string_view kSecondCards = "SECONDCARDS";

// Server error texts.
inline constexpr std::string_view kInvalidAnte = "Invalid ante amount";
inline constexpr std::string_view kAnteOverThird = "Ante is less than 1/3 of total";
inline constexpr std::string_view kAnteTooBig = "Ante too big";
inline constexpr std::string_view kNotBetOrSurrender = "UNKNOWN LAME-O-RIBBEAN ERROR!";
// A record whose state number is none of ours (a damaged saved game).
inline constexpr std::string_view kUnknownState = "CSServerStep: Unknown server state";

// The client's checks of the answers (those every game shares are in gk::frame).
inline constexpr std::string_view kClientInitNoMinTag =
    "WAITCLIENTINITANSWER: Can't find tag MINBET";
inline constexpr std::string_view kClientInitNoMin = "WAITCLIENTINITANSWER: Can't get minBet";
inline constexpr std::string_view kClientInitNoMaxTag =
    "WAITCLIENTINITANSWER: Can't find tag MAXBET";
inline constexpr std::string_view kClientInitNoMax = "WAITCLIENTINITANSWER: Can't get maxBet";
inline constexpr std::string_view kBeginPlayNoMoneyTag =
    "WAITBEGINPLAYANSWER: Can't find tag MONEYAMOUNT";
inline constexpr std::string_view kBeginPlayNoMoney = "WAITBEGINPLAYANSWER: Can't get moneyAmount";
inline constexpr std::string_view kFirstDealNoCards = "WAITFIRSTDEAL: Can't find tag FIRSTCARDS";
inline constexpr std::string_view kFirstDealNoMoneyTag = "WAITFIRSTDEAL: Can't find tag MONEYLEFT";
inline constexpr std::string_view kFirstDealNoMoney = "WAITFIRSTDEAL: Can't get MONEYLEFT data";
inline constexpr std::string_view kSurrenderInvalid =
    "WAITSURRENDERANSWER: Invalid answerstring: wanted PLAYERSURANSWER";
inline constexpr std::string_view kSurrenderNotOk = "WAITSTANDANSWER: Answer != ok";
inline constexpr std::string_view kBetNoCards = "WAITBETANSWER: Can't find tag PLAYERCARD";
// Not "ok", or not the bet's answer at all: the client cannot go on with the round.
inline constexpr std::string_view kBetInvalid =
    "WAITBETANSWER: Invalid answerstring: wanted PLAYERBETANSWER";
inline constexpr std::string_view kBetNotOk = "WAITBETANSWER: Answer != ok";

// What the player is told.
inline constexpr const char* kTitle = "Caribbean Poker";
inline constexpr const char* kLowCredit = "Your credit balance is low.";
inline constexpr const char* kAnteThird = "Ante must be 1/3 of total money!";
inline constexpr const char* kInvalidAnteTitle = "Invalid Ante";
inline constexpr const char* kPlaceAnte = "Place your ante please";
inline constexpr const char* kChoose = "Choose...";
inline constexpr const char* kPressNewGame = "Press new game to continue";
inline constexpr const char* kPressAnywhere = "Press anywhere to continue";
inline constexpr const char* kReturnToMenu = "Return to main menu?";
inline constexpr const char* kMoneyFormat = "$%.2f";
inline constexpr const char* kYouWinFormat = "You win $%.0f";

// Sounds.
inline constexpr const char* kAntePleaVoice = "../wav/anteplea.wav";
inline constexpr const char* kDealVoice = "../wav/csdeal.wav";
inline constexpr const char* kTurnVoice = "../wav/csturn.wav";
inline constexpr const char* kPlayerWinsVoice = "../wav/PlyWins.wav";
inline constexpr const char* kDealerWinsVoice = "../wav/DeaWins.wav";
inline constexpr const char* kNotQualifiedVoice = "../wav/dnq.wav";
inline constexpr const char* kPushVoice = "../wav/Push.wav";
inline constexpr const char* kChipWave = "../wav/chip.wav";
inline constexpr const char* kButtonWave = "../wav/button.wav";

}  // namespace cs::txt
