#include "bj/protocol/Amounts.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "gamekit/messaging/Endpoint.h"

namespace bj {

namespace {

// "%lf" of the largest double has 309 digits before the point.
constexpr int kMoneyTextSize = 330;

}  // namespace

void AppendMoney(gk::Endpoint& ep, std::string_view name, double amount) {
    char text[kMoneyTextSize];
    // Fixed notation with six decimals, correctly rounded like printf's "%lf".
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed, 6);
    ep.AddTag(name);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

void SetLongValue(gk::Endpoint& ep, long n) {
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, n);
    ep.SetTagValue(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

bool ParseMoney(std::string_view text, double* amount) {
    // A text that from_chars reads whole is a plain decimal number, read exactly as strtod
    // (and so "%lf") reads it. Anything else takes the scanf path for its exact rules.
    double value = 0;
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) {
        *amount = value;
        return true;
    }
    const std::string copy(text);
    return std::sscanf(copy.c_str(), "%lf", amount) == 1;
}

bool CurrentMoney(gk::Endpoint& ep, double* amount) {
    const std::string* text = ep.CurrentValue();
    return text != nullptr && ParseMoney(*text, amount);
}

}  // namespace bj
