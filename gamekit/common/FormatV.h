// printf-style formatting into a string of whatever length the result needs.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace gk {

[[gnu::format(printf, 1, 0)]] inline std::string FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace gk
