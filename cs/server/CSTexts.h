// The Caribbean Stud game's own texts: its name and data key, commands, tags and the error
// texts of its server, kept in one place.
#pragma once

#include <string_view>

namespace cs::txt {

inline constexpr std::string_view kGameName = "CS";
inline constexpr std::string_view kDataKey = "CSDATA";

// Betting-limit names of the ante.
inline constexpr const char* kMinBetLimit = "minBetCaribbeanStud";
inline constexpr const char* kMaxBetLimit = "maxBetCaribbeanStud";

// Requests and their answers.
inline constexpr std::string_view kClientInit = "CLIENTINIT";
inline constexpr std::string_view kClientInitAnswer = "CLIENTINITANSWER";
inline constexpr std::string_view kBeginPlay = "BEGINPLAY";
inline constexpr std::string_view kBeginPlayAnswer = "BEGINPLAYANSWER";
inline constexpr std::string_view kFirstDeal = "FIRSTDEAL";
inline constexpr std::string_view kFirstDealAnswer = "FIRSTDEALANSWER";
inline constexpr std::string_view kPlayerBet = "PLAYERBET";
inline constexpr std::string_view kPlayerBetAnswer = "PLAYERBETANSWER";
inline constexpr std::string_view kPlayerSur = "PLAYERSUR";
inline constexpr std::string_view kPlayerSurAnswer = "PLAYERSURANSWER";
inline constexpr std::string_view kEndPlay = "ENDPLAY";
inline constexpr std::string_view kEndPlayAnswer = "ENDPLAYANSWER";
inline constexpr std::string_view kClientExit = "CLIENTEXIT";
inline constexpr std::string_view kClientExitAnswer = "CLIENTEXITANSWER";

// Payload tags.
inline constexpr std::string_view kMoneyAmount = "MONEYAMOUNT";
inline constexpr std::string_view kMinBet = "MINBET";
inline constexpr std::string_view kMaxBet = "MAXBET";
inline constexpr std::string_view kAnte = "ANTE";
inline constexpr std::string_view kFirstCards = "FIRSTCARDS";
inline constexpr std::string_view kMoneyLeft = "MONEYLEFT";
inline constexpr std::string_view kSecondCards = "SECONDCARDS";

// Server error texts.
inline constexpr std::string_view kNoBetTag = "Can't find bet tag";
inline constexpr std::string_view kBadBetData = "Can't get bet data";
inline constexpr std::string_view kInvalidAnte = "Invalid ante amount";
inline constexpr std::string_view kAnteOverThird = "Ante is less than 1/3 of total";
inline constexpr std::string_view kAnteTooBig = "Ante too big";
inline constexpr std::string_view kExpectedFirstDeal =
    "Expected FIRSTDEAL/ENDPLAY command at this point";
inline constexpr std::string_view kNotBetOrSurrender = "UNKNOWN LAME-O-RIBBEAN ERROR!";
// A record whose state number is none of ours (a damaged saved game).
inline constexpr std::string_view kUnknownState = "CSServerStep: Unknown server state";

}  // namespace cs::txt
