// The in-memory backend: no screen, a clock the test moves (or the real one, for daemons),
// message boxes and dialogs answered by a script, injected input, and every box, help
// request and picture kept for the test to read.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WindowSystem.h"
#include "platform/headless/HeadlessAudio.h"

namespace plat {

struct MessageBoxRecord {
    HWND owner = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
    std::uint32_t time = 0;
    bool HasIcon(UINT icon) const { return (type & kMbIconMask) == icon; }
    bool Foreground() const { return (type & MB_SETFOREGROUND) != 0; }
};

struct HelpRecord {
    HWND hwnd = 0;
    std::string file;
    UINT command = 0;
    bool opened = false;
};

class HeadlessPlatform;

// One drawing call a dialog's procedure made while painting.
struct PaintRecord {
    enum class Kind { Fill, Picture, Text };
    Kind kind = Kind::Fill;
    int over = 0;  // 0: the client area; else the id of the tab control painted over
    RECT rect;
    Rgb colour;
    std::string text;
    std::vector<std::string> lines;  // as laid out
    CellFont font;
    UINT format = 0;
    int pictureWidth = 0, pictureHeight = 0;
};

// What a dialog script sees while the modal dialog is up, and what it does as a user would:
// each action sends the dialog's procedure what the desktop would.
class HeadlessDialog {
  public:
    HeadlessDialog(HeadlessPlatform& platform, HWND hwnd, const DialogTemplate& dialog)
        : platform_(platform), hwnd_(hwnd), dialog_(dialog) {}
    HWND hwnd() const { return hwnd_; }
    const DialogTemplate& dialog() const { return dialog_; }
    int IsChecked(int controlId);
    void SetChecked(int controlId, bool checked);  // as a click on an auto check box
    void Press(int controlId);                     // WM_COMMAND to the dialog procedure
    bool Ended() const;

    // --- as the user ---------------------------------------------------------------------------
    // A mouse click: the control takes the focus (an edit leaving it hears EN_KILLFOCUS),
    // then acts: a button notifies, a check box toggles, a radio button checks itself and
    // clears its group. False when the control is missing or disabled.
    bool Click(int controlId);
    // Focuses the edit, selects its text and types over it (a '\b' erases one character);
    // characters past its limit are refused. False for a missing, disabled or read-only
    // field, which keeps its text.
    bool Type(int controlId, std::string_view text);
    // The Tab key (with Shift: backwards), over the enabled tab stops in order.
    void Tab(bool backwards = false);
    // Chooses a tab: TCN_SELCHANGING, the change, TCN_SELCHANGE.
    bool SelectTab(int controlId, int index);
    // Chooses a combo box item in its open list: CBN_SELCHANGE.
    bool SelectItem(int controlId, int index);
    // Selects a list view row.
    bool SelectRow(int controlId, int row);
    // Has the dialog paint its client area and tab controls; what it drew, in order.
    std::vector<PaintRecord> Paint();

    // --- what the user sees --------------------------------------------------------------------
    bool Exists(int controlId) const;
    std::string Text(int controlId) const;
    bool Enabled(int controlId) const;
    bool ReadOnly(int controlId) const;
    int Focused() const;  // the id of the control with the focus, -1 for none
    // The control's record: items, tabs, columns, rows, font, place in pixels.
    const ControlRecord* Control(int controlId) const;

  private:
    const ControlTable* Controls() const;

    HeadlessPlatform& platform_;
    HWND hwnd_;
    const DialogTemplate& dialog_;
};

class HeadlessPlatform final : public WindowSystem {
  public:
    struct Options {
        bool virtualClock = true;
        std::uint32_t startTime = 1000;
        Transport* transport = nullptr;
        std::string fileRoot = ".";
        SystemInfo system;
    };
    HeadlessPlatform();
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform() override;

    int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override;
    LRESULT DialogBox(HWND owner, const DialogTemplate& dialog, DialogProc proc) override;
    bool WinHelp(HWND hwnd, std::string_view helpFile, UINT command) override;
    bool FillRect(HWND dialog, const RECT& rect, Rgb colour) override;
    bool DrawPicture(HWND dialog, const DialogPicture& picture, const RECT& dst) override;
    int DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format, const CellFont& font,
                 Rgb colour) override;
    std::uint32_t timeGetTime() override;
    SystemInfo GetSystemInfo() override { return options_.system; }
    Files& files() override { return *files_; }
    HeadlessAudio& audio() override { return audio_; }

    // --- test controls -------------------------------------------------------------------------
    void AdvanceTime(std::uint32_t ms) { virtualNow_ += ms; }
    void SetTime(std::uint32_t now) { virtualNow_ = now; }
    void SetSystemInfo(const SystemInfo& info) { options_.system = info; }
    // Answers for the next boxes, in order; when none is queued the responder (or the
    // box's first button) answers.
    void QueueMessageBoxAnswer(int answer) { answers_.push_back(answer); }
    void SetMessageBoxResponder(std::function<int(const MessageBoxRecord&)> responder) {
        responder_ = std::move(responder);
    }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    void ClearMessageBoxes() { boxes_.clear(); }
    // Runs while a dialog is up; with no script, or a script that leaves it open, the
    // dialog is cancelled (IDCANCEL pressed).
    void SetDialogScript(std::function<void(HeadlessDialog&)> script) {
        dialogScript_ = std::move(script);
    }
    const std::vector<std::string>& DialogsShown() const { return dialogsShown_; }
    void SetDialogsFail(bool fail) { dialogsFail_ = fail; }
    // Called whenever the loop would wait with nothing queued: lets a test run a peer.
    void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
    const std::vector<HelpRecord>& HelpRequests() const { return help_; }

    // --- input -----------------------------------------------------------------------------------
    void InjectMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0);
    void Click(HWND hwnd, int x, int y);
    void InjectKeyDown(HWND hwnd, WPARAM vk, bool autoRepeat = false);
    void InjectKeyUp(HWND hwnd, WPARAM vk);
    void InjectChar(HWND hwnd, char ch, bool autoRepeat = false);

    // --- what the player would see -----------------------------------------------------------
    bool IsMaximized(HWND hwnd) const;
    bool IsMinimized(HWND hwnd) const;
    int ForegroundCount(HWND hwnd) const;
    // The client area as presented so far (8-bit indices) and its palette.
    const std::vector<std::uint8_t>* Picture(HWND hwnd, int* width, int* height) const;
    const PaletteEntries* PaletteOf(HWND hwnd) const;

  protected:
    void WaitForEvents(std::optional<std::uint32_t> timeoutMs) override;

  private:
    friend class HeadlessDialog;
    Options options_;
    std::unique_ptr<Files> files_;
    std::uint32_t virtualNow_;
    std::deque<int> answers_;
    std::function<int(const MessageBoxRecord&)> responder_;
    std::vector<MessageBoxRecord> boxes_;
    std::function<void(HeadlessDialog&)> dialogScript_;
    std::vector<std::string> dialogsShown_;
    bool dialogsFail_ = false;
    std::function<void()> idleHook_;
    std::vector<HelpRecord> help_;
    std::uint64_t realStart_;
    // The dialog painting now, what it paints over and what it drew.
    struct Painting {
        HWND dialog = 0;
        int over = 0;
        std::vector<PaintRecord> records;
    };
    std::optional<Painting> painting_;
    HeadlessAudio audio_;
};

}  // namespace plat
