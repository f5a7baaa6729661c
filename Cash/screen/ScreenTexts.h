// The main screen's own texts: the icons' descriptions, online and offline, the box of the
// View log button offline, and the sound of a pressed button.
#pragma once

#include <string_view>

namespace cash::txt {

inline constexpr std::string_view kDepositOnline =
    "This will allow you to choose from\nseveral different ways of transfering\nmoney to your "
    "casino account.\n(Via creditcard, wire transfer, bank\ndrafts etc).";
inline constexpr std::string_view kWithdrawOnline =
    "This will allow you to withdraw money\nfrom your casino account, and you can\nspecify how "
    "the money will be sent.\n(Via Wire transfer or bank draft).\n";
inline constexpr std::string_view kDepositOffline =
    "You are playing in local mode and\nthe deposited amount will be added\nto your local "
    "play-for-fun account.\n\nNo real money transfers will be made.";
inline constexpr std::string_view kWithdrawOffline =
    "You are playing in local mode and\nthe withdrawn amount will be decresed\nfrom your local "
    "play-for-fun account.\n\nNo real money transfers will be made.\n";

inline constexpr std::string_view kViewLogOffline =
    "You can only view the account log when playing online.";
inline constexpr std::string_view kViewLogCaption = "View log";

inline constexpr const char* kButtonWave = "../wav/button.wav";

}  // namespace cash::txt
