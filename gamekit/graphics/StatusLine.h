// The one status line at the bottom of the table, shared by button hints and the game's
// own message, and the mode text field beside it.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/ScreenBuffer.h"

namespace gk {

struct StatusField {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 13;
};

class StatusLine {
  public:
    static constexpr StatusField kModeField{590, 467, 50, 13};
    static constexpr int kBufferSize = 300;
    static constexpr int kMaxLength = 280;
    static constexpr int kClearAt = 15;
    static constexpr int kPendingAt = 50;

    StatusLine(ScreenBuffer& screen, const BitmapFont& font, StatusField field,
               StatusField modeField = kModeField)
        : screen_(screen), font_(font), field_(field), modeField_(modeField) {}

    // Formats and shows the text (too long a text shows the error text instead) and sets
    // the flag, so the pending text comes back later.
    [[gnu::format(printf, 2, 3)]] void PrintStatusMsg(const char* format, ...);
    // Shows the pending text if the flag is set, and clears the flag.
    void PrintStatusMsg();
    // The game's message: shown at the next idle moment.
    [[gnu::format(printf, 2, 3)]] void SetStatus(const char* format, ...);
    // Once a frame: clears the line after a while away from the buttons and then brings
    // the pending text back.
    void IdleTick(bool overEnabledButton);
    void ShowModeText(std::string_view text);

    const std::string& Pending() const { return pending_; }
    bool PendingFlag() const { return flag_; }
    const std::string& LastHint() const { return lastHint_; }
    // What the status field shows now, as drawn.
    const std::string& Showing() const { return showing_; }
    int IdleCounter() const { return idle_; }

  private:
    void Show(std::string_view text, const StatusField& field, std::string& drawn);

    ScreenBuffer& screen_;
    const BitmapFont& font_;
    StatusField field_;
    StatusField modeField_;
    std::string pending_;
    bool flag_ = false;
    std::string lastHint_;
    std::string showing_;
    std::string modeShowing_;
    int idle_ = 0;
};

}  // namespace gk
