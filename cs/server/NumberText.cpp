#include "cs/server/NumberText.h"

#include <cstdio>
#include <cstring>

namespace cs {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where a plain number ("-"? digits, and for an amount "." digits) ends, when the text at
// `p` is one that scanf would read exactly up to there; nullptr otherwise.
const char* PlainEnd(const char* p, bool amount) {
    const char* q = p;
    if (*q == '-')
        ++q;
    if (!IsDigit(*q))
        return nullptr;
    // "%i" reads a leading 0 as octal or hexadecimal: leave those to scanf.
    if (!amount && *q == '0' && (IsDigit(q[1]) || q[1] == 'x' || q[1] == 'X'))
        return nullptr;
    while (IsDigit(*q)) ++q;
    if (amount && *q == '.') {
        ++q;
        if (!IsDigit(*q))
            return nullptr;
        while (IsDigit(*q)) ++q;
    }
    // Only an end or a separator cannot continue the number.
    return *q == '\0' || *q == ',' ? q : nullptr;
}

// One "%i" at `p`: the position after it, or nullptr.
const char* ScanInt(const char* p, int* n) {
    const char* end = PlainEnd(p, false);
    const bool negative = *p == '-';
    const char* digits = negative ? p + 1 : p;
    if (end != nullptr && end - digits <= 9) {  // cannot overflow
        int value = 0;
        for (const char* q = digits; q != end; ++q) value = value * 10 + (*q - '0');
        *n = negative ? -value : value;
        return end;
    }
    int used = 0;
    if (std::sscanf(p, "%i%n", n, &used) != 1)
        return nullptr;
    return p + used;
}

// A plain amount ("-"? digits, "." digits) of at most 15 digits, read in one pass: the
// digits as a whole number and the power of ten are both exact doubles, so one division
// rounds correctly, exactly as strtod does. The end of the number, or nullptr for any other
// text.
const char* ExactAmount(const char* p, double* amount) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = *p == '-';
    const char* q = negative ? p + 1 : p;
    if (!IsDigit(*q))
        return nullptr;
    std::int64_t digits = 0;
    int count = 0;
    int decimals = 0;
    // Past 15 digits the number is refused below; nothing more is added, so no overflow.
    auto take = [&](char c) {
        if (++count <= 15)
            digits = digits * 10 + (c - '0');
    };
    for (; IsDigit(*q); ++q) take(*q);
    if (*q == '.') {
        ++q;
        if (!IsDigit(*q))
            return nullptr;
        for (; IsDigit(*q); ++q, ++decimals) take(*q);
    }
    if (count > 15 || (*q != '\0' && *q != ','))
        return nullptr;
    const double value = static_cast<double>(digits) / kPowers[decimals];
    *amount = negative ? -value : value;
    return q;
}

const char* ScanDouble(const char* p, double* amount) {
    if (const char* end = ExactAmount(p, amount))
        return end;
    if (const char* end = PlainEnd(p, true)) {
        const std::from_chars_result r = std::from_chars(p, end, *amount);
        if (r.ec == std::errc() && r.ptr == end)
            return end;
    }
    int used = 0;
    if (std::sscanf(p, "%lf%n", amount, &used) != 1)
        return nullptr;
    return p + used;
}

}  // namespace

bool ScanAmount(const char* text, double* amount) {
    return ScanDouble(text, amount) != nullptr;
}

bool ScanNumberList(const char* text, int* numbers, int count, double* amount) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != ',')
                return false;
            ++p;
        }
        p = ScanInt(p, &numbers[i]);
        if (p == nullptr)
            return false;
    }
    if (amount == nullptr)
        return true;
    return *p == ',' && ScanDouble(p + 1, amount) != nullptr;
}

}  // namespace cs
