// The opening and closing commands every game server shares, with their answers and the
// balance tags; each game's own texts header brings them into its namespace.
#pragma once

#include <string_view>

namespace gk::frame {

inline constexpr std::string_view kClientInit = "CLIENTINIT";
inline constexpr std::string_view kClientInitAnswer = "CLIENTINITANSWER";
inline constexpr std::string_view kBeginPlay = "BEGINPLAY";
inline constexpr std::string_view kBeginPlayAnswer = "BEGINPLAYANSWER";
inline constexpr std::string_view kEndPlay = "ENDPLAY";
inline constexpr std::string_view kEndPlayAnswer = "ENDPLAYANSWER";
inline constexpr std::string_view kClientExit = "CLIENTEXIT";
inline constexpr std::string_view kClientExitAnswer = "CLIENTEXITANSWER";
inline constexpr std::string_view kMoneyAmount = "MONEYAMOUNT";
inline constexpr std::string_view kMinBet = "MINBET";
inline constexpr std::string_view kMaxBet = "MAXBET";

// A client's checks of the answers that end a round and a game, alike in every game.
inline constexpr std::string_view kEndPlayInvalid =
    "WAITENDPLAYANSWER: Invalid answerstring: wanted ENDPLAYANSWER";
inline constexpr std::string_view kEndPlayNotOk = "WAITENDPLAYANSWER: Answer != ok";
inline constexpr std::string_view kEndPlayQuitInvalid =
    "WAITENDPLAYQUITANSWER: Invalid answerstring: wanted ENDPLAYANSWER";
inline constexpr std::string_view kEndPlayQuitNotOk = "WAITENDPLAYQUITANSWER: Answer != ok";
inline constexpr std::string_view kClientExitInvalid =
    "WAITCLIENTEXITANSWER: Invalid answerstring: wanted CLIENTEXITANSWER";
inline constexpr std::string_view kClientExitNotOk = "WAITCLIENTEXITANSWER: Answer != ok";

}  // namespace gk::frame
