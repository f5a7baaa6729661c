/*
 * Formats numbers into local character buffers and appends them to the message an endpoint is
 * composing. Each value is set right after its tag is added, so the order of the calls matters.
 */
#include "VP/protocol/WireNumbers.h"

#include <charconv>

#include "gamekit/messaging/Endpoint.h"

namespace vp {

namespace {

// The longest "%lf" text of a double: 309 integer digits, a sign, the point and 6 decimals.
constexpr int kAmountBuffer = 320;
// A 64-bit long needs at most 20 characters, 19 digits and a sign.
constexpr int kLongBuffer = 24;

// std::to_chars writes no terminating zero, so the text's length comes from end.ptr.
void SetLongValue(gk::Endpoint& ep, long n) {
    char text[kLongBuffer];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, n);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(end.ptr - text)));
}

}  // namespace

void AddAmountTag(gk::Endpoint& ep, std::string_view name, double amount) {
    char text[kAmountBuffer];
    // Fixed notation with six decimals turns 1.5 into "1.500000" and never switches to an
    // exponent.
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed, 6);
    ep.AddTag(name);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(end.ptr - text)));
}

void AddLongTag(gk::Endpoint& ep, std::string_view name, long n) {
    ep.AddTag(name);
    SetLongValue(ep, n);
}

void AddCardTags(gk::Endpoint& ep, std::string_view label, const gk::Card& card) {
    ep.AddTag(label);
    ep.AddTag("TYPE");
    ep.SetTagValue(gk::SuitName(card.suit));
    ep.AddTag("VALUE");
    SetLongValue(ep, card.value);
}

}  // namespace vp
