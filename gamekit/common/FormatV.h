// printf-style formatting into a string of whatever length the result needs.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace gk {

// Formats twice, first only to measure, then into a string of that length; an empty result or a
// formatting error gives an empty string.
[[gnu::format(printf, 1, 0)]] inline std::string FormatV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up its list, so args stays unread for the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    // The extra byte is the string's own terminator: "abc" passes 4.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

[[gnu::format(printf, 1, 2)]] inline std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

}  // namespace gk
