// The tags whose values are the player's secrets (the PIN, the security code, card
// numbers), and a message's text with them hidden, for anything that logs messages.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cash {

// Compared without regard to case, as tag names are.
inline constexpr std::array<std::string_view, 5> kSecretTags{"pin", "securitycode", "number",
                                                             "cardno", "NUMBER"};

bool IsSecretTag(std::string_view name);

// The encoded message `text` with each character of a secret tag's value written as "*".
std::string MaskSecrets(std::string_view text);

}  // namespace cash
