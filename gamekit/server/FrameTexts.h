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

}  // namespace gk::frame
