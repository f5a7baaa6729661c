// The Video Poker game's own texts: its name and data key, its commands and tags, the
// server's error texts and the client's answer-check texts. The texts every game shares are
// in gamekit's FrameTexts.h.
#pragma once

#include <string_view>

#include "gamekit/server/FrameTexts.h"

namespace vp::txt {

inline constexpr std::string_view kGameName = "VP";
inline constexpr std::string_view kDataKey = "VPDATA";

// Requests and their replies.
inline constexpr std::string_view kFinalDeal = "FINALDEAL";
inline constexpr std::string_view kFinalDealAnswer = "FINALDEALANSWER";

// Payload tags.
inline constexpr std::string_view kCoinValue = "COINVALUE";
inline constexpr std::string_view kWonNr = "WONNR";
inline constexpr std::string_view kMoneyWon = "MONEYWON";
inline constexpr std::string_view kCardTags[5] = {"CARD1", "CARD2", "CARD3", "CARD4", "CARD5"};
inline constexpr std::string_view kHoldTags[5] = {"HOLD1", "HOLD2", "HOLD3", "HOLD4", "HOLD5"};

// The server's failure reasons.
inline constexpr std::string_view kCantGetCoinValue = "Can't get coin value";
inline constexpr std::string_view kCantGetCoinValueData = "Can't get coin value data";
inline constexpr std::string_view kInvalidCoinValue = "Invalid coin value";
inline constexpr std::string_view kFirstDealCardCount = "Numberofcards when firstdeal is incorrect";
inline constexpr std::string_view kCantFindHoldTag[5] = {
    "Can't find tag HOLD1", "Can't find tag HOLD2", "Can't find tag HOLD3", "Can't find tag HOLD4",
    "Can't find tag HOLD5"};
inline constexpr std::string_view kFinalDealMoneyInvalid = "Money amount is invalid at final deal";
inline constexpr std::string_view kFinalDealCardCount = "Numberofcards when finaldeal is incorrect";
inline constexpr std::string_view kExpectedFinalDeal = "Expected FINALDEAL at this point";

// The client's texts for an answer it cannot take.
inline constexpr std::string_view kFirstDealNoWonNr = "WAITFIRSTDEAL: Can't find tag WONNR";
inline constexpr std::string_view kCantFindCardTag[5] = {
    "Can't find tag CARD1", "Can't find tag CARD2", "Can't find tag CARD3", "Can't find tag CARD4",
    "Can't find tag CARD5"};
inline constexpr std::string_view kCantGetCardData[5] = {
    "Can't get CARD1 data", "Can't get CARD2 data", "Can't get CARD3 data", "Can't get CARD4 data",
    "Can't get CARD5 data"};
inline constexpr std::string_view kFinalDealWrongAnswer =
    "WAITFINALDEALANSWER: Invalid answerstring: wanted FINALDEALANSWER";
inline constexpr std::string_view kFinalDealNotOk = "WAITFINALDEALANSWER: Answer != ok";
inline constexpr std::string_view kFinalDealNoWonNr = "WAITFINALDEALANSWER: Can't find tag WONNR";
inline constexpr std::string_view kFinalDealNoMoneyWon =
    "WAITFINALDEALANSWER: Can't find tag MONEYWON";
inline constexpr std::string_view kFinalDealBadMoneyWon = "WAITFINALDEALANSWER: Can't get moneyWon";
inline constexpr std::string_view kFinalDealNoMoneyLeft =
    "WAITFINALDEALANSWER: Can't find tag MONEYLEFT";
inline constexpr std::string_view kFinalDealBadMoneyLeft =
    "WAITFINALDEALANSWER: Can't get moneyAmount";

// The round driver's own texts, for what the protocol has no text for.
inline constexpr std::string_view kDriverCantSend =
    "RoundDriver: the server takes no more messages";
inline constexpr std::string_view kDriverBadHandCode = "RoundDriver: WONNR is not a hand code";

// The machine's sounds.
inline constexpr const char* kButtonWave = "../wav/VpBtn.wav";
inline constexpr const char* kHoldWave = "../wav/Hold.wav";
inline constexpr const char* kFlipWave = "../wav/FlipCard.wav";
inline constexpr const char* kCoinInWave = "../wav/CoinIn.wav";
inline constexpr const char* kCashOutWave = "../wav/CashOut.wav";
inline constexpr const char* kMoneyFormat = "$%.2f";

}  // namespace vp::txt
