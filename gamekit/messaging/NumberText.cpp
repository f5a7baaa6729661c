#include "gamekit/messaging/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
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

// Reads the run of digits at p onto *value (times ten per digit, in wrapping arithmetic: the
// caller refuses runs too long to be exact) and returns its end.
const char* TakeDigits(const char* p, const char* end, std::uint64_t* value) {
    std::uint64_t v = *value;
    for (; p != end && IsDigit(*p); ++p) v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    *value = v;
    return p;
}

// A plain amount ("-"? digits, optionally "." digits) whose digits, read as one whole
// number, are at most 2^53 once the zeros that end the fraction are left off: that number and the
// power of ten (at most 10^19) are both exact doubles, so one division rounds correctly, exactly as
// strtod does. The end of the number, or nullptr for any other text.
const char* ExactMoney(const char* p, const char* end, double* amount) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    static constexpr std::uint64_t kWholePowers[] = {1,
                                                     10,
                                                     100,
                                                     1000,
                                                     10000,
                                                     100000,
                                                     1000000,
                                                     10000000,
                                                     100000000,
                                                     1000000000,
                                                     10000000000,
                                                     100000000000,
                                                     1000000000000,
                                                     10000000000000,
                                                     100000000000000,
                                                     1000000000000000,
                                                     10000000000000000,
                                                     100000000000000000,
                                                     1000000000000000000,
                                                     10000000000000000000U};
    constexpr int kMaxDigits = 19;  // any 19 digits fit in 64 bits
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    const bool negative = p != end && *p == '-';
    const char* const whole = negative ? p + 1 : p;
    std::uint64_t digits = 0;
    const char* q = TakeDigits(whole, end, &digits);
    if (q == whole)
        return nullptr;
    const char* const wholeEnd = q;
    const char* fraction = q;
    if (q != end && *q == '.') {
        fraction = q + 1;
        q = TakeDigits(fraction, end, &digits);  // both runs read as one whole number
        if (q == fraction)
            return nullptr;
    }
    auto decimals = static_cast<int>(q - fraction);
    if ((wholeEnd - whole) + decimals > kMaxDigits || MayContinue(q, end))
        return nullptr;
    // Zeros that end the fraction do not change the number: a large balance's ".000000"
    // leaves its whole part, which may still be exact.
    if (digits > kExactLimit) {
        int zeros = 0;
        while (zeros < decimals && q[-1 - zeros] == '0') ++zeros;
        digits /= kWholePowers[zeros];
        decimals -= zeros;
    }
    if (digits > kExactLimit)
        return nullptr;
    const double value = static_cast<double>(digits) / kPowers[decimals];
    *amount = negative ? -value : value;
    return q;
}

// from_chars where the text starts as a decimal number and ends where scanf would stop too.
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

// "00" .. "99".
struct DigitPairs {
    char text[200] = {};
    constexpr DigitPairs() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// n (below 10^6) as exactly six digits, leading zeros included, two at a time.
void WriteSixDigits(char* out, std::uint32_t n) {
    std::memcpy(out, kDigitPairs.text + 2 * (n / 10000), 2);
    std::memcpy(out + 2, kDigitPairs.text + 2 * (n / 100 % 100), 2);
    std::memcpy(out + 4, kDigitPairs.text + 2 * (n % 100), 2);
}

// Room for ShortMoney's text: a sign, 16 digits, the point and six decimals.
constexpr std::ptrdiff_t kShortMoneyTextSize = 24;

// "%lf" of an amount below 2^53 in size, in integer arithmetic: the whole part is exact,
// and so is the fraction (the amount less its whole part); the fraction times 10^6 is then
// off by less than 1e-9, so when it is not within 1e-4 of a half, its nearest integer is the
// correctly rounded sixth decimal. nullptr for anything else (a near tie, a large, infinite
// or NaN amount), which to_chars then formats.
char* ShortMoney(char* out, double amount) {
    const double size = std::fabs(amount);
    if (!(size < 9007199254740992.0))  // 2^53
        return nullptr;
    auto units = static_cast<std::uint64_t>(size);
    const double micros = (size - static_cast<double>(units)) * 1e6;
    auto fraction = static_cast<std::uint32_t>(micros + 0.5);
    if (!(std::fabs(micros - fraction) < 0.4999))
        return nullptr;
    if (fraction == 1000000) {
        ++units;
        fraction = 0;
    }
    if (std::signbit(amount))
        *out++ = '-';
    out = std::to_chars(out, out + 17, units).ptr;
    *out = '.';
    WriteSixDigits(out + 1, fraction);
    return out + 7;
}

}  // namespace

char* FormatMoney(char* first, char* last, double amount) {
    if (last - first >= kShortMoneyTextSize) {
        if (char* end = ShortMoney(first, amount))
            return end;
    }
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
    if (const char* done = ExactMoney(p, end, amount))
        return done;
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
    // Digits that cannot overflow a long are read here, as strtol would read them.
    std::uint64_t magnitude = 0;
    if (const char* digitsEnd = TakeDigits(digits, end, &magnitude);
        digitsEnd != digits && digitsEnd - digits <= std::numeric_limits<long>::digits10) {
        const auto value = static_cast<long>(magnitude);
        *n = digits != p ? -value : value;
        return true;
    }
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
