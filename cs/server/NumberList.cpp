#include "cs/server/NumberList.h"

#include <cstdio>

namespace cs {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where a plain integer ("-"? digits) ends, when the text at `p` is one that "%i" would read
// exactly up to there; nullptr otherwise.
const char* PlainEnd(const char* p) {
    const char* q = p;
    if (*q == '-')
        ++q;
    if (!IsDigit(*q))
        return nullptr;
    // "%i" reads a leading 0 as octal or hexadecimal: leave those to scanf.
    if (*q == '0' && (IsDigit(q[1]) || q[1] == 'x' || q[1] == 'X'))
        return nullptr;
    while (IsDigit(*q)) ++q;
    // Only an end or a separator cannot continue the number.
    return *q == '\0' || *q == ',' ? q : nullptr;
}

// One "%i" at `p`: the position after it, or nullptr.
const char* ScanInt(const char* p, int* n) {
    const char* end = PlainEnd(p);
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

}  // namespace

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
    return *p == ',' && gk::ParseMoney(p + 1, amount);
}

}  // namespace cs
