// Every text of the Video Poker game in one place: its name and data key, the commands and
// tags on the wire, the server's error texts and the client's answer-check texts.
#pragma once

#include <string_view>

#include "gamekit/server/FrameTexts.h"

namespace vp::text {

inline constexpr std::string_view kGameName = "VP";
// Records already saved are stored under this key, so changing it would cut them off.
inline constexpr std::string_view kDataKey = "VPDATA";

// Requests and their replies.
using gk::frame::kBeginPlay;
using gk::frame::kBeginPlayAnswer;
using gk::frame::kClientInit;
using gk::frame::kClientInitAnswer;
// Carries BET and then COINVALUE. The order matters, because the server searches forward from one
// to the other.
inline constexpr std::string_view kFirstDeal = "FIRSTDEAL";
// An ok answer holds WONNR and then the five cards. The code rates the hand before the draw, and
// no money has moved yet.
inline constexpr std::string_view kFirstDealAnswer = "FIRSTDEALANSWER";
// Carries the five HOLD tags; the stake and coin value come from the record, not from this
// message.
inline constexpr std::string_view kFinalDeal = "FINALDEAL";
// An ok answer holds the cards first, then WONNR, MONEYWON and MONEYLEFT, unlike the first deal,
// where WONNR leads.
inline constexpr std::string_view kFinalDealAnswer = "FINALDEALANSWER";
using gk::frame::kClientExit;
using gk::frame::kClientExitAnswer;
using gk::frame::kEndPlay;
using gk::frame::kEndPlayAnswer;

// Payload tags.
using gk::frame::kMoneyAmount;
// A number of coins, not dollars: 3 with a COINVALUE of 0.25 makes a stake of 0.75.
inline constexpr std::string_view kBet = "BET";
inline constexpr std::string_view kCoinValue = "COINVALUE";
// The hand code from the evaluation, which also selects the pay-table entry; it is not an amount.
inline constexpr std::string_view kWonNr = "WONNR";
// The whole payout, with the stake not taken off: a stake of 1.25 that pays 2.50 is reported as
// 2.50, though the balance rises by 1.25.
inline constexpr std::string_view kMoneyWon = "MONEYWON";
// The balance read back from the database after settling, not one worked out from the payout.
inline constexpr std::string_view kMoneyLeft = "MONEYLEFT";
// Entry i names the card in hand slot i, as dealt and not in evaluation order. The server indexes
// this by hand position, so the length must match the hand size.
inline constexpr std::string_view kCardTags[5] = {"CARD1", "CARD2", "CARD3", "CARD4", "CARD5"};
// All five are required, in the cards' order: a missing tag fails the final deal and does not
// count as "not held".
inline constexpr std::string_view kHoldTags[5] = {"HOLD1", "HOLD2", "HOLD3", "HOLD4", "HOLD5"};

// The server's failure reasons.
inline constexpr std::string_view kCantFindBetTag = "Can't find bet tag";
inline constexpr std::string_view kCantGetBetData = "Can't get bet data";
inline constexpr std::string_view kInvalidBetAmount = "Invalid bet amount";
// For a missing COINVALUE tag; the next text is for a tag whose value cannot be read.
inline constexpr std::string_view kCantGetCoinValue = "Can't get coin value";
inline constexpr std::string_view kCantGetCoinValueData = "Can't get coin value data";
// For a readable number other than 0.25, 1 or 5.
inline constexpr std::string_view kInvalidCoinValue = "Invalid coin value";
// The first deal needs a full pile, as BEGINPLAY leaves it.
inline constexpr std::string_view kFirstDealCardCount = "Numberofcards when firstdeal is incorrect";
inline constexpr std::string_view kCouldntTakeCard = "Couldn't take card";
// Entry i answers a missing kHoldTags[i], so both arrays must keep the same order.
inline constexpr std::string_view kCantFindHoldTag[5] = {
    "Can't find tag HOLD1", "Can't find tag HOLD2", "Can't find tag HOLD3", "Can't find tag HOLD4",
    "Can't find tag HOLD5"};
// Used when the stake is not one to five coins: at 0.25 a coin, anything outside 0.25 to 1.25. A
// record with stake and coin value both zero passes the first comparison but fails here too, since
// 0/0 is not a number.
inline constexpr std::string_view kFinalDealMoneyInvalid = "Money amount is invalid at final deal";
// The final deal needs the full pile less the five cards already dealt.
inline constexpr std::string_view kFinalDealCardCount = "Numberofcards when finaldeal is incorrect";
inline constexpr std::string_view kExpectedFirstDealOrEndPlay =
    "Expected FIRSTDEAL/ENDPLAY command at this point";
// Used both when the request is awaited and when it is handled, since the handler checks it again.
inline constexpr std::string_view kExpectedFinalDeal = "Expected FINALDEAL at this point";

// The client's texts for an answer it cannot take.
inline constexpr std::string_view kClientInitWrongAnswer =
    "CLIENTINITANSWER: Invalid answerstring: wanted CLIENTINITANSWER";
inline constexpr std::string_view kClientInitNotOk = "WAITCLIENTINIT: Answer != ok";
inline constexpr std::string_view kClientInitNoMoney =
    "WAITCLIENTINITANSWER: Can't find tag MONEYAMOUNT";
inline constexpr std::string_view kClientInitBadMoney =
    "WAITCLIENTINITANSWER: Can't get moneyamount";
inline constexpr std::string_view kBeginPlayWrongAnswer =
    "WAITBEGINPLAY: Invalid answerstring: wanted BEGINPLAYANSWER";
inline constexpr std::string_view kBeginPlayNotOk = "WAITBEGINPLAY: Answer != ok";
inline constexpr std::string_view kFirstDealWrongAnswer =
    "WAITFIRSTDEAL: Invalid answerstring: wanted FIRSTDEALANSWER";
inline constexpr std::string_view kFirstDealNotOk = "WAITFIRSTDEAL: Answer != ok";
inline constexpr std::string_view kFirstDealNoWonNr = "WAITFIRSTDEAL: Can't find tag WONNR";
inline constexpr std::string_view kCantFindCardTag[5] = {
    "Can't find tag CARD1", "Can't find tag CARD2", "Can't find tag CARD3", "Can't find tag CARD4",
    "Can't find tag CARD5"};
// Parallel to the array above by card: there the tag is missing, here its data cannot be read.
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
using gk::frame::kClientExitInvalid;
using gk::frame::kClientExitNotOk;
using gk::frame::kEndPlayInvalid;
using gk::frame::kEndPlayNotOk;
using gk::frame::kEndPlayQuitInvalid;
using gk::frame::kEndPlayQuitNotOk;

// The round driver's own texts, for what the protocol has no text for.
inline constexpr std::string_view kDriverCantSend =
    "RoundDriver: the server takes no more messages";
inline constexpr std::string_view kDriverNoAnswer =
    "RoundDriver: the server stopped without answering";
inline constexpr std::string_view kDriverBadHandCode = "RoundDriver: WONNR is not a hand code";

}  // namespace vp::text
