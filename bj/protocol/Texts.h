// The Black Jack game's own texts: commands, tags, flag values, the server's error texts,
// the answer checks of the client side and the client's boxes and samples. The texts every
// game shares are in gamekit's FrameTexts.h.
#pragma once

#include <string_view>

#include "gamekit/server/FrameTexts.h"

namespace bj::txt {

// Every constant here is inline, so all files that include the header share one object per text.
inline constexpr std::string_view kGameName = "BJ";
inline constexpr std::string_view kDataKey = "BJDATA";
inline constexpr const char* kMinBetLimit = "minBetBlackJack";
inline constexpr const char* kMaxBetLimit = "maxBetBlackJack";

// Commands and their answers.
inline constexpr std::string_view kPlayerHit = "PLAYERHIT";
// The driver passes this to Exchange as the answer name it expects, so client and server must
// spell it alike. The same holds for the other answers below.
inline constexpr std::string_view kPlayerHitAnswer = "PLAYERHITANSWER";
inline constexpr std::string_view kPlayerStand = "PLAYERSTAND";
inline constexpr std::string_view kPlayerStandAnswer = "PLAYERSTANDANSWER";
// After this command the driver's next message is PLAYERHIT: a double only raises the stake, and
// its card is fetched by a separate hit.
inline constexpr std::string_view kDouble = "DOUBLE";
inline constexpr std::string_view kDoubleAnswer = "DOUBLEANSWER";
inline constexpr std::string_view kSplit = "SPLIT";
inline constexpr std::string_view kSplitAnswer = "SPLITANSWER";
// Sent between the player's last move and WANTDEALERCARDS even when no insurance can be bought;
// both flags are then no.
inline constexpr std::string_view kInsurance = "INSURANCE";
inline constexpr std::string_view kInsuranceAnswer = "INSURANCEANSWER";
inline constexpr std::string_view kWantDealerCards = "WANTDEALERCARDS";
inline constexpr std::string_view kWantDealerCardsAnswer = "WANTDEALERCARDSANSWER";

// Payload tags.
inline constexpr std::string_view kPlayerCard = "PLAYERCARD";
// Appears once in the deal for the up card and then once per card the dealer draws; NUMCARDDEALER
// tells how many reads to expect.
inline constexpr std::string_view kDealerCard = "DEALERCARD";
// Its presence alone is the message: RoundDriver looks for the tag after the card of a hit and
// reads no value.
inline constexpr std::string_view kBust = "BUST";
// This card joins the hand played first, the one under NEWHAND2CARD the hand that waits.
inline constexpr std::string_view kNewHand1Card = "NEWHAND1CARD";
inline constexpr std::string_view kNewHand2Card = "NEWHAND2CARD";
// The driver gives this tag no value; it marks which hand the INSURANCEFLAG right after it belongs
// to. Both flags share one name, so their place in the message is all that tells them apart.
inline constexpr std::string_view kInsurance1 = "INSURANCE1";
inline constexpr std::string_view kInsurance2 = "INSURANCE2";
inline constexpr std::string_view kInsuranceFlag = "INSURANCEFLAG";
// Must come before the dealer's cards, as the driver reads forward and needs the count to know how
// many to take. With 2, it reads two DEALERCARD tags; with 0, it goes straight on to MONEYLEFT.
inline constexpr std::string_view kNumCardDealer = "NUMCARDDEALER";
inline constexpr std::string_view kWinFlag1 = "WINFLAG1";
// Required even in a round without a split, since the driver breaks the session when the tag is
// missing. Its factor is then multiplied by a second stake of 0.
inline constexpr std::string_view kWinFlag2 = "WINFLAG2";
// Optional, unlike the WINFLAG tags: when it is missing, both insurances count as not won and
// WININS2FLAG is not looked for either.
inline constexpr std::string_view kWinIns1Flag = "WININS1FLAG";
inline constexpr std::string_view kWinIns2Flag = "WININS2FLAG";
inline constexpr std::string_view kErrorMsgLookup = "ERRORMSG";

// Result flag values.
inline constexpr std::string_view kWin = "WIN";
inline constexpr std::string_view kWin25 = "WIN2.5";
inline constexpr std::string_view kPush = "PUSH";
inline constexpr std::string_view kLoose = "LOOSE";
inline constexpr std::string_view kNoPlay = "NOPLAY";

// Server error texts.
inline constexpr std::string_view kShuffleFailed =
    "WAITBEGINPLAY: Error in shuffledeck - unable to shuffle cards";
inline constexpr std::string_view kFirstDealIncorrect =
    "Player/Dealer/Numberofcards when firstdeal is incorrect";
inline constexpr std::string_view kNoPlayerCard1 = "Couldn't take player card 1";
inline constexpr std::string_view kNoPlayerCard2 = "Couldn't take player card 2";
inline constexpr std::string_view kNoDealerCard = "Couldn't take dealer card";
inline constexpr std::string_view kExpectedPlayerAction =
    "Expected PLAYERHIT/PLAYERSTAND/DOUBLE/SPLIT at this point";
// RoundDriver stays clear of this: once the hit of a double is taken, doubleState_ is 2 and its
// next move for that hand can only be a stand.
inline constexpr std::string_view kHitAfterDoubleHit =
    "Player have already done a hit after the double";
inline constexpr std::string_view kCantHit = "Player can't hit at this point";
// The driver meets this rule by itself, sending the hit whenever doubleState_ is 1, without asking
// the strategy.
inline constexpr std::string_view kMustHitAfterDouble = "Player must do a hit after a double";
inline constexpr std::string_view kPlayerIsFat = "Player is fat";
inline constexpr std::string_view kDealerNotOneCard = "Dealer didn't have exactly one card";
inline constexpr std::string_view kSplitInDouble = "a split occured in the middle of a double";
// Mirrored on the client by splitState_: canSplit needs it to be 0, and it is 1 or 2 after a
// split.
inline constexpr std::string_view kSplitOnlyOnce = "You can split only once";
inline constexpr std::string_view kSplitNotTwoCards =
    "You can't do a split if you don't have exactly two cards";
inline constexpr std::string_view kSplitNotSameValue =
    "You don't have two cards with the same value";
inline constexpr std::string_view kSplitNoCard = "Couldn't take a new card for player";
inline constexpr std::string_view kInvalidDouble = "Invalid double";
inline constexpr std::string_view kDoubleNotTwoCards = "Player doesn't have exactly two cards";
inline constexpr std::string_view kOldBetInvalid = "The old betamount is invalid";
// The driver checks the last MONEYLEFT it read before offering a double: with a stake of 20,
// exactly 20 left is still enough and 19 is not.
inline constexpr std::string_view kNoMoneyToDouble = "Not enough money to double";
// A double refused while the round goes on (its one hit could not be taken).
inline constexpr std::string_view kCantDoubleOn21 = "Player can't double on 21";
inline constexpr std::string_view kNoInsurance1Tag = "Can't find tag INSURANCE1";
// The number in brackets says which hand's flag failed, as the tag itself is named the same for
// both hands.
inline constexpr std::string_view kNoInsuranceFlag1Tag = "Can't find tag INSURANCEFLAG (1)";
inline constexpr std::string_view kNoInsuranceFlag1Data = "Can't get insuranceflag data (1)";
inline constexpr std::string_view kNoInsurance2Tag = "Can't find tag INSURANCE2";
inline constexpr std::string_view kNoInsuranceFlag2Tag = "Can't find tag INSURANCEFLAG (2)";
inline constexpr std::string_view kNoInsuranceFlag2Data = "Can't get insuranceflag data (2)";
inline constexpr std::string_view kInvalidInsurance1 = "Invalid insurance request (hand1)";
inline constexpr std::string_view kInvalidInsurance2 = "Invalid insurance request (hand2)";
inline constexpr std::string_view kNoDealerDraw = "Couldn't take dealercard";
// A record whose state number is none of ours (a damaged saved game).
inline constexpr std::string_view kUnknownState = "ServerStep: Unknown server state";

// Answer checks of the client side.
inline constexpr std::string_view kClientInitNoMinBetTag =
    "WAITCLIENTINITANSWER: Can't find tag MINBET";
// The texts come in pairs: the one with Tag is for a tag that was not found, its partner for data
// that could not be read. ReadMoney and ReadCard take them in that order, and as both are
// string_views the compiler does not notice a swap.
inline constexpr std::string_view kClientInitNoMinBet = "WAITCLIENTINITANSWER: Can't get minBet";
inline constexpr std::string_view kClientInitNoMaxBetTag =
    "WAITCLIENTINITANSWER: Can't find tag MAXBET";
inline constexpr std::string_view kClientInitNoMaxBet = "WAITCLIENTINITANSWER: Can't get maxBet";
inline constexpr std::string_view kBeginPlayNoMoneyTag =
    "WAITBEGINPLAYANSWER: Can't find tag MONEYAMOUNT";
inline constexpr std::string_view kBeginPlayNoMoney = "WAITBEGINPLAYANSWER: Can't get moneyAmount";
// Both deal reads look for PLAYERCARD, so only the number in the text shows whether the first or
// the second card was the trouble.
inline constexpr std::string_view kFirstDealNoCard1Tag =
    "WAITFIRSTDEAL: Can't find tag PLAYERCARD (1)";
inline constexpr std::string_view kFirstDealNoCard1 =
    "WAITFIRSTDEAL: Can't get PLAYERCARD (1) data";
inline constexpr std::string_view kFirstDealNoCard2Tag =
    "WAITFIRSTDEAL: Can't find tag PLAYERCARD (2)";
inline constexpr std::string_view kFirstDealNoCard2 =
    "WAITFIRSTDEAL: Can't get PLAYERCARD (2) data";
inline constexpr std::string_view kFirstDealNoDealerTag =
    "WAITFIRSTDEAL: Can't find tag DEALERCARD";
inline constexpr std::string_view kFirstDealNoDealer = "WAITFIRSTDEAL: Can't get DEALERCARD data";
inline constexpr std::string_view kFirstDealNoMoneyTag = "WAITFIRSTDEAL: Can't find tag MONEYLEFT";
inline constexpr std::string_view kFirstDealNoMoney = "WAITFIRSTDEAL: Can't get MONEYLEFT data";
// Used when an answer of another name arrives; the NotOk partner is for an answer with the right
// name that is not ok.
inline constexpr std::string_view kStandInvalid =
    "WAITSTANDANSWER: Invalid answerstring: wanted PLAYERSTANDANSWER";
inline constexpr std::string_view kStandNotOk = "WAITSTANDANSWER: Answer != ok";
inline constexpr std::string_view kHitInvalid =
    "WAITHITANSWER: Invalid answerstring: wanted PLAYERHITANSWER";
inline constexpr std::string_view kHitNotOk = "WAITHITANSWER: Answer != ok";
inline constexpr std::string_view kHitNoCardTag = "WAITHITANSWER: Can't find tag PLAYERCARD";
inline constexpr std::string_view kHitNoCard = "WAITHITANSWER: Can't get PLAYERCARD data";
inline constexpr std::string_view kDoubleInvalid =
    "WAITDOUBLEANSWER: Invalid answerstring: wanted DOUBLEANSWER";
inline constexpr std::string_view kDoubleNotOk = "WAITDOUBLEANSWER: Answer != ok";
inline constexpr std::string_view kDoubleNoMoneyTag = "WAITDOUBLEANSWER: Can't find tag MONEYLEFT";
inline constexpr std::string_view kDoubleNoMoney = "WAITDOUBLEANSWER: Cant get moneyleft data";
// Raised before SPLIT is sent, when the second card cannot be moved from the current hand to the
// waiting one.
inline constexpr std::string_view kSplitNoTopCard =
    "WAITSPLITANSWER: Can't take the top player card";
inline constexpr std::string_view kSplitInvalid =
    "WAITSPLITANSWER: Invalid answerstring: wanted SPLITANSWER";
inline constexpr std::string_view kSplitNotOk = "WAITSPLITANSWER: Answer != ok";
inline constexpr std::string_view kSplitNoCard1Tag = "WAITSPLITANSWER: Can't find tag NEWHAND1CARD";
inline constexpr std::string_view kSplitNoCard1 = "WAITSPLITANSWER: Can't get NEWHAND1CARD data";
inline constexpr std::string_view kSplitNoCard2Tag = "WAITSPLITANSWER: Can't find tag NEWHAND2CARD";
inline constexpr std::string_view kSplitNoCard2 = "WAITSPLITANSWER: Can't get NEWHAND2CARD data";
inline constexpr std::string_view kSplitNoMoneyTag = "WAITSPLITANSWER: Can't find tag MONEYLEFT";
inline constexpr std::string_view kSplitNoMoney = "WAITSPLITANSWER: Can't get moneyleft data";
inline constexpr std::string_view kInsuranceInvalid =
    "WAITINSURANCEANSWER: Invalid answerstring: wanted INSURANCEANSWER";
inline constexpr std::string_view kInsuranceNotOk = "WAITINSURANCEANSWER: Answer != ok";
inline constexpr std::string_view kInsuranceNoMoneyTag =
    "WAITINSURANCEANSWER: Cant get tag MONEYLEFT";
inline constexpr std::string_view kInsuranceNoMoney =
    "WAITINSURANCEANSWER: Cant get moneyleft data";
inline constexpr std::string_view kDealerInvalid =
    "WAITWANTDEALERCARDSANSWER: Invalid answerstring: wanted WANTDEALERCARDSANSWER";
inline constexpr std::string_view kDealerNotOk = "WAITWANTDEALERCARDSANSWER: Answer != ok";
// There is no partner text for unreadable data here: the driver passes kDriverBadCount in its
// place.
inline constexpr std::string_view kDealerNoCountTag =
    "WAITWANTDEALERCARDSANSWER: Can't find tag NUMCARDDEALER";
inline constexpr std::string_view kDealerNoCardTag =
    "WAITWANTDEALERCARDSANSWER: Can't find tag DEALERCARD";
inline constexpr std::string_view kDealerNoCard =
    "WAITWANTDEALERCARDSANSWER: Can't get DEALERCARD data";
// This MONEYLEFT becomes the new balance, unlike the earlier ones in the round, which only update
// the money left.
inline constexpr std::string_view kDealerNoMoneyTag =
    "WAITWANTDEALERCARDSANSWER: Can't find tag MONEYLEFT";
inline constexpr std::string_view kDealerNoMoney =
    "WAITWANTDEALERCARDSANSWER: Cant get moneyleft data";
inline constexpr std::string_view kDealerNoWinFlag1Tag =
    "WAITWANTDEALERCARDSANSWER: Can't find tag WINFLAG1";
inline constexpr std::string_view kDealerNoWinFlag2Tag =
    "WAITWANTDEALERCARDSANSWER: Can't find tag WINFLAG2";

// The round driver's own texts.
inline constexpr std::string_view kDriverNotOpen = "RoundDriver: no open session (Open first)";
inline constexpr std::string_view kDriverAlreadyOpen = "RoundDriver: the session is already open";
inline constexpr std::string_view kDriverBroken =
    "RoundDriver: an earlier exchange failed; the session cannot go on";
// No message has gone out when this is set, so the caller can try again with another bet in the
// same session.
inline constexpr std::string_view kDriverBetLimits = "RoundDriver: bet outside the table limits";
inline constexpr std::string_view kDriverCantSend = "RoundDriver: the client endpoint is busy";
inline constexpr std::string_view kDriverNoAnswer = "RoundDriver: no answer from the server";
inline constexpr std::string_view kDriverHandFull = "RoundDriver: a hand holds too many cards";
inline constexpr std::string_view kDriverBadFlag = "RoundDriver: unknown result flag";
// Covers both an unreadable number and one below 0 or above kPileCapacity.
inline constexpr std::string_view kDriverBadCount =
    "RoundDriver: NUMCARDDEALER is not a count of cards";

// The client's texts: boxes, status line, labels, result announcements.
inline constexpr const char* kTitle = "Black Jack";
inline constexpr const char* kCreditLow = "Your credit balance is low.";
inline constexpr const char* kPlaceBets = "Place your bets please";
inline constexpr const char* kChoose = "Choose...";
inline constexpr const char* kPressNewGame = "Press new game to continue";
inline constexpr const char* kPressAnywhere = "Press anywhere to continue";
// Takes two strings. The formats here follow printf rules, so the kinds and order of the arguments
// must match the placeholders; a mismatch is undefined behaviour.
inline constexpr const char* kPromptFormat = "%s - %s";
inline constexpr const char* kInsuranceTitle = "Insurance available";
inline constexpr const char* kInsuranceAsk = "Do you want to insurance?";
inline constexpr const char* kInsuranceAskHand1 = "Do you want to insurance hand 1?";
inline constexpr const char* kInsuranceAskHand2 = "Do you want to insurance hand 2?";
// The argument must be a double: 12.5 is shown as "$12.50".
inline constexpr const char* kMoneyFormat = "$%.2f";
inline constexpr const char* kTotalFormat = "%d";
// Takes two int totals: 7 and 17 give "7/17".
inline constexpr const char* kSoftTotalFormat = "%d/%d";
inline constexpr const char* kBlackJackLabel = "Black Jack";
inline constexpr const char* kNoClientError = "No error";

inline constexpr const char* kDealerWins = "Dealer wins";
inline constexpr const char* kPushText = "Push";
inline constexpr const char* kYouWin = "You win $%.2f";
inline constexpr const char* kUnhandledResult = "Unhandle won state!";
// Two amounts, hand 1 first. The mixed results below take one amount or none, so each needs its
// own argument list.
inline constexpr const char* kWinWin = "You win $%.2f on hand 1 and $%.2f on hand 2";
inline constexpr const char* kWinLose = "You win $%.2f on hand 1 and dealer wins on hand 2";
inline constexpr const char* kLoseWin = "Dealer wins on hand 1 and you win $%.2f on hand 2";
inline constexpr const char* kWinPush = "You win $%.2f on hand 1 and it's push on hand 2";
inline constexpr const char* kPushWin = "It's push on hand 1 and you win $%.2f on hand 2";
inline constexpr const char* kLosePush = "Dealer wins on hand 1 and it's push on hand 2";
inline constexpr const char* kPushLose = "It's push on hand 1 and dealer wins on hand 2";

// Samples, relative to the module directory.
inline constexpr const char* kWaveDir = "../wav/";
// The directory must end in a slash, as the number follows it directly: kWaveDir and 17 give
// "../wav/17.wav".
inline constexpr const char* kTotalWaveFormat = "%s%d.wav";
inline constexpr const char* kPlaceBetWave = "../wav/PlaceBet.wav";
inline constexpr const char* kDealWave = "../wav/Deal.wav";
inline constexpr const char* kChipWave = "../wav/chip.wav";
inline constexpr const char* kButtonWave = "../wav/button.wav";
inline constexpr const char* kBlackJackWave = "../wav/BJack.wav";
inline constexpr const char* kBustWave = "../wav/Bust.wav";
inline constexpr const char* kInsuranceWave = "../wav/Insuranc.wav";
inline constexpr const char* kPlayerWinsWave = "../wav/PlyWins.wav";
inline constexpr const char* kDealerWinsWave = "../wav/DeaWins.wav";
inline constexpr const char* kPushWave = "../wav/Push.wav";
inline constexpr const char* kInsuranceWinsWave = "../wav/inswins.wav";

}  // namespace bj::txt
