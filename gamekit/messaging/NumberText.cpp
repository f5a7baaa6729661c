#include "gamekit/messaging/NumberText.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "gamekit/messaging/Endpoint.h"

namespace gk {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// After a plain decimal these could still belong to the number in scanf's reading (a
// fraction, an exponent, a hexadecimal prefix): such texts are left to sscanf.
bool MayContinue(const char* p, const char* end) {
    if (p == end)
        return false;
    const char c = *p;
    return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == 'x' || c == 'X';
}

// from_chars where the text starts as a decimal number and ends where scanf would stop too:
// both round correctly, as strtod does.
const char* FromCharsMoney(const char* p, const char* end, double* amount) {
    const char* digits = p != end && *p == '-' ? p + 1 : p;
    if (digits == end || !IsDigit(*digits))
        return nullptr;
    double value = 0;
    const std::from_chars_result r = std::from_chars(p, end, value);
    if (r.ec != std::errc() || MayContinue(r.ptr, end))
        return nullptr;
    *amount = value;
    return r.ptr;
}

// sscanf itself, on a terminated copy: the position after what it read, or nullptr.
const char* ScanfMoney(std::string_view text, double* amount) {
    const std::string copy(text);
    int used = 0;
    if (std::sscanf(copy.c_str(), "%lf%n", amount, &used) != 1)
        return nullptr;
    return text.data() + used;
}

}  // namespace

char* FormatMoney(char* first, char* last, double amount) {
    // Fixed notation with six decimals is correctly rounded, as glibc's "%lf" is.
    const std::to_chars_result r = std::to_chars(first, last, amount, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

char* FormatLong(char* first, char* last, long n) {
    const std::to_chars_result r = std::to_chars(first, last, n);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

const char* ScanMoney(std::string_view text, double* amount) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (const char* done = FromCharsMoney(p, end, amount))
        return done;
    return ScanfMoney(text, amount);
}

bool ParseMoney(std::string_view text, double* amount) {
    return ScanMoney(text, amount) != nullptr;
}

bool ParseLong(std::string_view text, long* n) {
    // Base-10 digits after an optional "-" are read by from_chars exactly as strtol (and so
    // "%ld") reads them, unless they overflow; every other text takes the scanf path.
    const char* p = text.data();
    const char* end = p + text.size();
    const char* digits = p != end && *p == '-' ? p + 1 : p;
    if (digits != end && IsDigit(*digits)) {
        long value = 0;
        if (std::from_chars(p, end, value).ec == std::errc()) {
            *n = value;
            return true;
        }
    }
    const std::string copy(text);
    return std::sscanf(copy.c_str(), "%ld", n) == 1;
}

void AddMoneyTag(Endpoint& ep, std::string_view name, double amount) {
    char text[kMoneyTextSize];
    const char* end = FormatMoney(text, text + sizeof text, amount);
    ep.AddTag(name, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void AddLongTag(Endpoint& ep, std::string_view name, long n) {
    char text[kLongTextSize];
    const char* end = FormatLong(text, text + sizeof text, n);
    ep.AddTag(name, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void WriteLongValue(Endpoint& ep, long n) {
    char text[kLongTextSize];
    const char* end = FormatLong(text, text + sizeof text, n);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(end - text)));
}

bool ReadMoneyValue(Endpoint& ep, double* amount) {
    const std::optional<std::string_view> text = ep.CurrentValueText();
    return text && amount != nullptr && ParseMoney(*text, amount);
}

int ReadLongValue(Endpoint& ep, long* n) {
    const std::optional<std::string_view> text = ep.CurrentValueText();
    if (!text || n == nullptr)
        return 0;
    return ParseLong(*text, n) ? 1 : 0;
}

}  // namespace gk
