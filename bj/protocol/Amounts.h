// Numbers as the protocol writes them, formatted on the stack: money in "%lf" (six
// decimals) and counts in "%ld", byte for byte what printf gives; money read as "%lf" reads.
#pragma once

#include <string_view>

namespace gk {
class Endpoint;
}

namespace bj {

// Appends (name, amount in "%lf") to the message being composed.
void AppendMoney(gk::Endpoint& ep, std::string_view name, double amount);
// Sets the value of the tag appended last to n in "%ld".
void SetLongValue(gk::Endpoint& ep, long n);
// "%lf" of the text: leading blanks, a sign, hexadecimal, "inf" and "nan" accepted, text
// after the number ignored; false when no number starts the text.
bool ParseMoney(std::string_view text, double* amount);
// ParseMoney of the value under the endpoint's read position.
bool CurrentMoney(gk::Endpoint& ep, double* amount);

}  // namespace bj
