// Numbers in message values as the protocol writes and reads them: money as "%lf" (six
// decimals) and counts as "%ld" write them, byte for byte, and read as sscanf's "%lf" and
// "%ld" read them (leading blanks, a sign, text after the number ignored). Money in the form
// the protocol writes it ("%lf") is written and read in integer arithmetic (FormatMoney,
// ScanMoney: a round benchmark shows it); other plain forms take to_chars/from_chars, and
// anything else is handed to sscanf.
#pragma once

#include <cstddef>
#include <string_view>

namespace gk {

class Endpoint;

// Room for the longest "%lf" of a double: a sign, 309 digits, the point and six decimals.
inline constexpr std::size_t kMoneyTextSize = 320;
// Room for the longest "%ld".
inline constexpr std::size_t kLongTextSize = 24;

// Writes "%lf" of amount into [first, last): the end of the text, or nullptr (nothing
// written) when it does not fit.
char* FormatMoney(char* first, char* last, double amount);
// Writes "%ld" of n into [first, last): the end of the text, or nullptr when it does not fit.
char* FormatLong(char* first, char* last, long n);

// "%lf" at the start of text, as sscanf with "%lf%n" reads it: the position just after the
// number, or nullptr when no number starts the text.
const char* ScanMoney(std::string_view text, double* amount);
// sscanf(text, "%lf", amount) == 1.
bool ParseMoney(std::string_view text, double* amount);
// sscanf(text, "%ld", n) == 1.
bool ParseLong(std::string_view text, long* n);

// Appends (name, amount in "%lf") to the message being composed.
void AddMoneyTag(Endpoint& ep, std::string_view name, double amount);
// Appends (name, n in "%ld").
void AddLongTag(Endpoint& ep, std::string_view name, long n);
// Sets the value of the tag appended last to n in "%ld".
void WriteLongValue(Endpoint& ep, long n);
// ParseMoney of the value of the tag at the read position; false without one.
bool ReadMoneyValue(Endpoint& ep, double* amount);
// ParseLong of the value of the tag at the read position; n is left alone without one. 1
// when a number was read, else 0.
int ReadLongValue(Endpoint& ep, long* n);

}  // namespace gk
