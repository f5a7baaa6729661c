// Numbers into the message being composed, formatted as the protocol writes them ("%lf" for
// amounts, "%ld" for counts and card values) but into stack buffers with std::to_chars,
// which is several times faster than snprintf; the texts are the same byte for byte.
#pragma once

#include <string_view>

#include "gamekit/server/Cards.h"

namespace gk {
class Endpoint;
}

namespace vp {

// Appends (name, amount in "%lf": six decimals).
void AddAmountTag(gk::Endpoint& ep, std::string_view name, double amount);
// Appends (name, n in "%ld").
void AddLongTag(gk::Endpoint& ep, std::string_view name, long n);
// Appends the empty label tag, then "TYPE" (the suit's name, empty for an invalid suit) and
// "VALUE" ("%ld"), as gk::WriteCardTags does after its caller's label.
void AddCardTags(gk::Endpoint& ep, std::string_view label, const gk::Card& card);

}  // namespace vp
