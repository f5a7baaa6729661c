/*
 * Shows a passing hint or the lasting pending message in one field, cut to the field's width.
 * Printing a hint sets the flag; IdleTick later blanks the line and then shows the pending text,
 * which clears the flag.
 */
#include "gamekit/graphics/StatusLine.h"

#include <cstdio>

#include "gamekit/common/FormatV.h"
#include "gamekit/graphics/GraphicsTexts.h"

namespace gk {

namespace {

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
    std::string text = FormatV(format, args);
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
    pending_ = FormatV(format, args);
    va_end(args);
    flag_ = true;
}

void StatusLine::IdleTick(bool overEnabledButton) {
    if (overEnabledButton) {
        idle_ = 0;
    } else {
        // A tick over a button leaves the count at 1, as the increment below still runs; the 15th
        // tick away then blanks the line and the 50th shows the pending text.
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
        // Each glyph counts one pixel of gap: in a field 50 wide, five glyphs of width 9 fit
        // exactly and a sixth ends the text.
        width += font_.GlyphFor(shown).width + 1;
        if (width > field.width)
            break;
        drawn.push_back(shown);
    }
    // DrawText leaves its glyphs in the back layer, so the old text must be restored away first.
    screen_.RestoreArea(field.x, field.y, field.width, field.height);
    screen_.DrawText(drawn, field.x, field.y, font_, font_.Key());
}

}  // namespace gk
