#include "gamekit/graphics/StatusLine.h"

#include <cstdio>
#include <vector>

#include "gamekit/graphics/GraphicsTexts.h"

namespace gk {

namespace {

[[gnu::format(printf, 1, 0)]] std::string Format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool Printable(char c) {
    return (c >= 32 && c <= 90) || (c >= 97 && c <= 122);
}

}  // namespace

void StatusLine::PrintStatusMsg(const char* format, ...) {
    if (format == nullptr) {
        PrintStatusMsg();
        return;
    }
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    if (static_cast<int>(text.size()) > kMaxLength)
        text = kStatusTooLong;
    lastHint_ = text;
    Show(text, field_, showing_);
    flag_ = true;
}

void StatusLine::PrintStatusMsg() {
    if (!flag_)
        return;
    Show(pending_, field_, showing_);
    flag_ = false;
}

void StatusLine::SetStatus(const char* format, ...) {
    va_list args;
    va_start(args, format);
    pending_ = Format(format, args);
    va_end(args);
    flag_ = true;
}

void StatusLine::IdleTick(bool overEnabledButton) {
    if (overEnabledButton) {
        idle_ = 0;
    } else {
        if (idle_ == kClearAt)
            PrintStatusMsg("%s", "");
        if (idle_ >= kPendingAt)
            PrintStatusMsg();
    }
    if (idle_ < kPendingAt)  // past 50 the count no longer matters
        ++idle_;
}

void StatusLine::ShowModeText(std::string_view text) {
    Show(text, modeField_, modeShowing_);
}

void StatusLine::Show(std::string_view text, const StatusField& field, std::string& drawn) {
    drawn.clear();
    int width = 0;
    for (char c : text) {
        char shown = Printable(c) ? c : ' ';
        width += font_.GlyphFor(shown).width + 1;
        if (width > field.width)
            break;
        drawn.push_back(shown);
    }
    screen_.RestoreArea(field.x, field.y, field.width, field.height);
    screen_.DrawText(drawn, field.x, field.y, font_, font_.Key());
}

}  // namespace gk
