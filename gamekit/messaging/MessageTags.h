// The message texts of the messaging layer, kept in one place.
#pragma once

#include <cstddef>
#include <string_view>

namespace gk::msg {

// Generic tag names (lower case).
inline constexpr std::string_view kCommand = "command";
inline constexpr std::string_view kAnswer = "answer";
inline constexpr std::string_view kErrorMsg = "errormsg";

// Values of the `answer` tag.
inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kFail = "fail";

// Command values with a meaning to the endpoints.
inline constexpr std::string_view kHeartbeat = "heartbeat";
inline constexpr std::string_view kAsyncMsg = "asyncmsg";

// Texts built by SetReplyCommand / SetWrongCommand.
inline constexpr std::string_view kUnknownCommand = "unknowncommand";
inline constexpr std::string_view kReplySuffix = "answer";  // "FINALDEAL" -> "FINALDEALanswer"
inline constexpr std::string_view kGot = "Got ";            // "Got %s wanted %s"
inline constexpr std::string_view kWanted = " wanted ";

// Flag values.
inline constexpr std::string_view kYes = "yes";
inline constexpr std::string_view kNo = "no";

// The endpoints' message log names (kept, never written).
inline constexpr std::string_view kClientOutLog = "clientout.log";
inline constexpr std::string_view kClientInLog = "clientin.log";
inline constexpr std::string_view kServerOutLog = "serverout.log";
inline constexpr std::string_view kServerInLog = "serverin.log";

// SetWrongCommand and SetReplyCommand build their text in a buffer of this many bytes
// (159 characters and the terminator).
inline constexpr std::size_t kReplyTextBuffer = 160;
inline constexpr std::size_t kReplyTextMax = kReplyTextBuffer - 1;

}  // namespace gk::msg
