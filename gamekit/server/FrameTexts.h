// The texts every game server and its clients share: the opening and closing commands with
// their answers, the first deal that opens each round, the balance and bet tags, and the
// error and answer-check texts alike in every game. Declared here only, used from here.
#pragma once

#include <string_view>

namespace gk::frame {

// Commands and their answers.
inline constexpr std::string_view kClientInit = "CLIENTINIT";
inline constexpr std::string_view kClientInitAnswer = "CLIENTINITANSWER";
inline constexpr std::string_view kBeginPlay = "BEGINPLAY";
inline constexpr std::string_view kBeginPlayAnswer = "BEGINPLAYANSWER";
inline constexpr std::string_view kFirstDeal = "FIRSTDEAL";
inline constexpr std::string_view kFirstDealAnswer = "FIRSTDEALANSWER";
inline constexpr std::string_view kEndPlay = "ENDPLAY";
inline constexpr std::string_view kEndPlayAnswer = "ENDPLAYANSWER";
inline constexpr std::string_view kClientExit = "CLIENTEXIT";
inline constexpr std::string_view kClientExitAnswer = "CLIENTEXITANSWER";

// Payload tags.
inline constexpr std::string_view kMoneyAmount = "MONEYAMOUNT";
inline constexpr std::string_view kMinBet = "MINBET";
inline constexpr std::string_view kMaxBet = "MAXBET";
inline constexpr std::string_view kMoneyLeft = "MONEYLEFT";
inline constexpr std::string_view kBet = "BET";

// A server's failure reasons.
inline constexpr std::string_view kNoBetTag = "Can't find bet tag";
inline constexpr std::string_view kNoBetData = "Can't get bet data";
inline constexpr std::string_view kInvalidBet = "Invalid bet amount";
inline constexpr std::string_view kExpectedFirstDeal =
    "Expected FIRSTDEAL/ENDPLAY command at this point";
inline constexpr std::string_view kNoCard = "Couldn't take card";

// Why a saved record is refused before anything of it is used.
inline constexpr std::string_view kRecordUnchecked = "the game does not check its records";
inline constexpr std::string_view kRecordSize = "the record is not of this game's size";
inline constexpr std::string_view kRecordState = "the record's state number is unknown";
inline constexpr std::string_view kRecordMarks = "a mark of the record is out of range";
inline constexpr std::string_view kRecordNoLimits = "the table limits could not be read";
inline constexpr std::string_view kRecordLimits = "the record's table limits are not the game's";
inline constexpr std::string_view kRecordStake = "a stake of the record is outside the limits";
inline constexpr std::string_view kRecordBalance = "the record's balance is no amount of money";
inline constexpr std::string_view kRecordCards =
    "a hand or deck of the record is not of valid cards";

// A client's checks of the answers that open a game, a round, and end them.
inline constexpr std::string_view kClientInitInvalid =
    "CLIENTINITANSWER: Invalid answerstring: wanted CLIENTINITANSWER";
inline constexpr std::string_view kClientInitNotOk = "WAITCLIENTINIT: Answer != ok";
inline constexpr std::string_view kClientInitNoMoneyTag =
    "WAITCLIENTINITANSWER: Can't find tag MONEYAMOUNT";
inline constexpr std::string_view kClientInitNoMoney =
    "WAITCLIENTINITANSWER: Can't get moneyamount";
inline constexpr std::string_view kBeginPlayInvalid =
    "WAITBEGINPLAY: Invalid answerstring: wanted BEGINPLAYANSWER";
inline constexpr std::string_view kBeginPlayNotOk = "WAITBEGINPLAY: Answer != ok";
inline constexpr std::string_view kFirstDealInvalid =
    "WAITFIRSTDEAL: Invalid answerstring: wanted FIRSTDEALANSWER";
inline constexpr std::string_view kFirstDealNotOk = "WAITFIRSTDEAL: Answer != ok";
inline constexpr std::string_view kEndPlayInvalid =
    "WAITENDPLAYANSWER: Invalid answerstring: wanted ENDPLAYANSWER";
inline constexpr std::string_view kEndPlayNotOk = "WAITENDPLAYANSWER: Answer != ok";
inline constexpr std::string_view kEndPlayQuitInvalid =
    "WAITENDPLAYQUITANSWER: Invalid answerstring: wanted ENDPLAYANSWER";
inline constexpr std::string_view kEndPlayQuitNotOk = "WAITENDPLAYQUITANSWER: Answer != ok";
inline constexpr std::string_view kClientExitInvalid =
    "WAITCLIENTEXITANSWER: Invalid answerstring: wanted CLIENTEXITANSWER";
inline constexpr std::string_view kClientExitNotOk = "WAITCLIENTEXITANSWER: Answer != ok";

// A round driver's text for a server that stopped stepping before it answered.
inline constexpr std::string_view kDriverServerGone =
    "RoundDriver: the server stopped without answering";

}  // namespace gk::frame
