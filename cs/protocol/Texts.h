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

}  // namespace cs::txt
