#include "gamekit/messaging/NumberText.h"

#include <algorithm>
#include <bit>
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

constexpr std::uint64_t kZeros = 0x3030303030303030;          // "00000000"
constexpr std::uint64_t kPointAndZeros = 0x3030303030302E00;  // a byte, then ".000000"

// Eight bytes in text order, the first in the lowest byte.
std::uint64_t LoadEight(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

// How many of the eight bytes, from the first, are digits. A byte is a digit when, less
// "0", it is below 10: adding 0x76 then sets its high bit exactly when it is not. A byte
// that carries into the next one is no digit itself, so only bytes after the first
// non-digit can be misjudged.
int LeadingDigits(std::uint64_t v) {
    const std::uint64_t x = v ^ 0x3030303030303030;
    const std::uint64_t notDigit = ((x + 0x7676767676767676) | x) & 0x8080808080808080;
    return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
}

// The number of eight digits, two, four, then eight at a time.
std::uint32_t ParseEight(std::uint64_t v) {
    v = ((v & 0x0F0F0F0F0F0F0F0F) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FF) * 6553601) >> 16;
    return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFF) * 42949672960001) >> 32);
}

// The `count` (1..8) bytes of the text [begin, end) that end at `last`, as the last of eight
// after "0"s; the text has at least eight bytes and holds them.
std::uint64_t DigitsEndingAt(const char* begin, const char* last, int count) {
    const std::uint64_t eight =
        last - begin >= 8 ? LoadEight(last - 8) : LoadEight(begin) << (8 * (8 - (last - begin)));
    const std::uint64_t kept = ~std::uint64_t{0} << (8 * (8 - count));
    return (eight & kept) | (kZeros & ~kept);
}

// The form the protocol writes amounts in, "-"? digits "." and six digits, the whole text of
// eight bytes or more, with at most 13 whole digits whose number with the decimals is at most
// 2^53: that number and 10^6 are exact doubles, so one division rounds correctly, exactly as
// strtod does. Read from a few loads of eight bytes.
// The end of the text, or nullptr for anything else.
const char* FixedSixMoney(const char* p, const char* end, double* amount) {
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    constexpr int kMaxWholeDigits = 13;  // and six decimals make 19, which fit in 64 bits
    if (end - p < 8)
        return nullptr;
    // "d.dddddd" ends the text: the point, and the six decimals after two "0"s.
    const std::uint64_t tail = LoadEight(end - 8);
    const std::uint64_t sixWithZeros = (tail & ~std::uint64_t{0xFFFF}) | (kZeros & 0xFFFF);
    if (static_cast<char>(tail >> 8) != '.' || LeadingDigits(sixWithZeros) != 8)
        return nullptr;
    const bool negative = *p == '-';
    const char* const whole = negative ? p + 1 : p;
    const char* const point = end - 7;
    const int wholeDigits = static_cast<int>(point - whole);
    if (wholeDigits < 1 || wholeDigits > kMaxWholeDigits)
        return nullptr;
    const std::uint64_t low = DigitsEndingAt(p, point, std::min(wholeDigits, 8));
    std::uint64_t units = 0;
    if (wholeDigits > 8) {
        const std::uint64_t high = DigitsEndingAt(p, point - 8, wholeDigits - 8);
        if (LeadingDigits(high) != 8 || LeadingDigits(low) != 8)
            return nullptr;
        units = std::uint64_t{ParseEight(high)} * 100000000 + ParseEight(low);
    } else {
        if (LeadingDigits(low) != 8)
            return nullptr;
        units = ParseEight(low);
    }
    const std::uint64_t micros = ParseEight(sixWithZeros);
    const std::uint64_t digits = units * 1000000 + micros;
    double value = 0;
    if (digits <= kExactLimit)
        value = static_cast<double>(digits) / 1e6;
    else if (micros == 0)  // a large balance's ".000000": its whole part is exact
        value = static_cast<double>(units);
    else
        return nullptr;
    *amount = negative ? -value : value;
    return end;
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

// The eight decimal digits of n (below 10^8), leading zeros included, as byte values 0..9 in
// text order: split in halves of four digits, then each in two of two, then in digits.
std::uint64_t EightDigits(std::uint32_t n) {
    const std::uint64_t fours = (n / 10000) | (std::uint64_t{n % 10000} << 32);
    const std::uint64_t highPairs = ((fours * 10486) >> 20) & 0x0000007F0000007F;  // x / 100
    const std::uint64_t pairs = ((fours - 100 * highPairs) << 16) | highPairs;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // x / 10
    return tens | ((pairs - 10 * tens) << 8);
}

void StoreEight(char* out, std::uint64_t text) {
    std::memcpy(out, &text, 8);
}

// The texts the fixed forms leave, apart: the common path then needs no room for them.
[[gnu::noinline]] const char* ScanOtherMoney(std::string_view text, double* amount) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (const char* done = FromCharsMoney(p, end, amount))
        return done;
    return ScanfMoney(text, amount);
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

std::uint64_t PairOf(std::uint32_t n) {
    std::uint16_t pair = 0;
    std::memcpy(&pair, kDigitPairs.text + 2 * n, 2);
    return pair;
}

// "%u" of n (below 100) from the table.
char* WriteBelowHundred(char* out, std::uint32_t n) {
    if (n < 10) {
        *out = static_cast<char>('0' + n);
        return out + 1;
    }
    std::memcpy(out, kDigitPairs.text + 2 * n, 2);
    return out + 2;
}

// "%u" of n (below 10^8, at least 1) in one move of eight bytes: the end of the text.
char* WriteUpToEight(char* out, std::uint32_t n) {
    const std::uint64_t digits = EightDigits(n);
    // The leading zeros are the low zero bytes.
    const int skipped = std::countr_zero(digits) / 8;
    StoreEight(out, (digits + kZeros) >> (8 * skipped));
    return out + 8 - skipped;
}

// "%lu" of n (below 10^16) at out, written in moves of eight bytes (up to 16 bytes are
// written): the end of the text. Stakes and small amounts have one or two digits, and
// balances up to 10^10 two more than eight.
char* WriteUnits(char* out, std::uint64_t n) {
    constexpr std::uint64_t kEightDigits = 100000000;
    if (n < 100)
        return WriteBelowHundred(out, static_cast<std::uint32_t>(n));
    if (n < kEightDigits)
        return WriteUpToEight(out, static_cast<std::uint32_t>(n));
    const auto high = static_cast<std::uint32_t>(n / kEightDigits);
    out = high < 100 ? WriteBelowHundred(out, high) : WriteUpToEight(out, high);
    StoreEight(out, EightDigits(static_cast<std::uint32_t>(n % kEightDigits)) + kZeros);
    return out + 8;
}

// "." and exactly six digits of n (below 10^6) at out, in one move of eight bytes: the end.
// Whole amounts and cents take their two digits from the table.
char* WritePointAndSix(char* out, std::uint32_t n) {
    std::uint64_t text = 0;
    if (n % 10000 == 0) {
        text = '.' | (PairOf(n / 10000) << 8) | (std::uint64_t{0x30303030} << 24);  // ".dd0000"
    } else {
        // "00dddddd" less its first byte, the other "0" made the point.
        text = (((EightDigits(n) + kZeros) >> 8) & ~std::uint64_t{0xFF}) | '.';
    }
    StoreEight(out, text);
    return out + 7;
}

// Room for ShortMoney's text (a sign, 16 digits, the point and six decimals) and for the
// last of its eight-byte moves.
constexpr std::ptrdiff_t kShortMoneyTextSize = 25;

// "%lf" of an amount below 2^53 in size, in integer arithmetic: the whole part is exact,
// and so is the fraction (the amount less its whole part); the fraction times 10^6 is then
// off by less than 1e-9, so when it is not within 1e-4 of a half, its nearest integer is the
// correctly rounded sixth decimal. nullptr for anything else (a near tie, a large, infinite
// or NaN amount), which to_chars then formats.
char* ShortMoney(char* out, double amount) {
    // Whole amounts below 100, the most common, in one or two moves (-0 keeps its sign).
    if constexpr (std::endian::native == std::endian::little) {
        if (amount >= 0.0 && amount < 100.0 && !std::signbit(amount)) {
            const auto whole = static_cast<std::uint32_t>(amount);
            if (static_cast<double>(whole) == amount) {
                if (whole >= 10)
                    *out++ = static_cast<char>('0' + whole / 10);
                StoreEight(out, kPointAndZeros | ('0' + whole % 10));
                return out + 8;
            }
        }
    }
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
    return WritePointAndSix(WriteUnits(out, units), fraction);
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

// "d.000000" or "dd.000000", the whole text: stakes, coin values and most wins, from one load
// of eight bytes. Read as FixedSixMoney reads them; nullptr for anything else.
const char* WholeBelowHundred(const char* p, const char* end, double* amount) {
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    const std::ptrdiff_t n = end - p;
    if (n != 8 && n != 9)
        return nullptr;
    const std::uint64_t tail = LoadEight(end - 8);
    const auto last = static_cast<unsigned>((tail & 0xFF) - '0');
    if ((tail & ~std::uint64_t{0xFF}) != kPointAndZeros || last > 9)
        return nullptr;
    unsigned whole = last;
    if (n == 9) {
        const auto first = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
        if (first > 9)
            return nullptr;
        whole += 10 * first;
    }
    *amount = whole;
    return end;
}

const char* ScanMoney(std::string_view text, double* amount) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (const char* done = WholeBelowHundred(p, end, amount))
        return done;
    if (const char* done = FixedSixMoney(p, end, amount))
        return done;
    return ScanOtherMoney(text, amount);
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
