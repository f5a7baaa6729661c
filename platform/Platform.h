// The one interface through which the modules, the shell and the lobby reach the window
// system. Backends: headless (tests, daemons) and the desktop one. Everything runs on the
// caller's single thread; SendMessage to a window of another process waits for its result
// while still dispatching messages that others send to us, as the modules expect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "platform/Types.h"

namespace plat {

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct WindowClass {
    std::string name;
    UINT style = 0;
    int iconId = 0;
    bool blackBackground = true;
    WindowProc proc;
    // The desktop's light grey instead (windows that show controls, not a picture).
    bool lightGreyBackground = false;
};

// The one predefined class: a static text showing its window text, a child of a window.
inline constexpr const char* kStaticClass = "STATIC";

struct CreateWindowParams {
    std::string className;
    std::string title;
    UINT style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // outer rectangle; a child's in its parent
    HWND parent = 0;  // with WS_CHILD; children are not published to other processes
};

struct SystemInfo {
    int platformId = kPlatformNT;
    int screenWidth = 1024;
    int screenHeight = 768;
    int bitsPerPixel = 32;
    int frameWidth = 4;   // sizing border, each side
    int frameHeight = 4;  // sizing border, top and bottom
    int captionHeight = 19;
};

// Accelerator entry: virtual key (no modifiers) -> command id.
struct Accelerator {
    WPARAM virtualKey = 0;
    UINT command = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // --- Window classes and windows -------------------------------------------------------
    virtual bool RegisterClass(const WindowClass& cls) = 0;
    // Sends WM_CREATE before returning; 0 when the class is unknown or WM_CREATE returned -1.
    // A top-level window is published under its class name, so other processes find it.
    virtual HWND CreateWindow(const CreateWindowParams& params) = 0;
    // Sends WM_DESTROY; windows of other processes cannot be destroyed.
    virtual bool DestroyWindow(HWND hwnd) = 0;
    // A window of this process first, then one that another process published under the
    // class name (found through the transport). 0 when there is none.
    virtual HWND FindWindow(std::string_view className) = 0;
    virtual bool IsWindow(HWND hwnd) = 0;
    virtual bool ShowWindow(HWND hwnd, int showCmd) = 0;
    virtual bool UpdateWindow(HWND hwnd) = 0;
    virtual bool IsIconic(HWND hwnd) = 0;
    virtual bool IsZoomed(HWND hwnd) = 0;
    virtual bool IsWindowVisible(HWND hwnd) = 0;
    virtual bool SetForegroundWindow(HWND hwnd) = 0;
    virtual HWND SetFocus(HWND hwnd) = 0;
    virtual bool SetWindowText(HWND hwnd, std::string_view text) = 0;
    virtual std::string GetWindowText(HWND hwnd) = 0;
    virtual bool GetClientRect(HWND hwnd, RECT* rect) = 0;
    virtual bool GetWindowRect(HWND hwnd, RECT* rect) = 0;
    virtual bool MoveWindow(HWND hwnd, int x, int y, int width, int height) = 0;
    virtual bool GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) = 0;
    virtual bool InvalidateRect(HWND hwnd, const RECT* rect) = 0;

    // --- Messages ---------------------------------------------------------------------------
    virtual bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // 0 when the window is gone or (another process) did not answer in time.
    virtual LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Sends without waiting for another process: done gets the result later (from a
    // wait or PeekMessage), or 0 when the window went away or did not answer in time. A
    // window of this process is called at once and done runs before this returns. The
    // message, WM_COPYDATA's block included, is copied now. False, and done never runs,
    // when there is no such window or the message cannot go to it.
    virtual bool SendMessageCallback(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                     std::function<void(LRESULT)> done) = 0;
    // The window of another process whose sent message is being handled now, else 0.
    virtual HWND CurrentSender() = 0;
    // The process a window of another process belongs to, where the transport tells it.
    virtual std::optional<std::int64_t> ProcessOfWindow(HWND) { return std::nullopt; }
    virtual bool PeekMessage(MSG* msg, bool remove) = 0;
    // Waits until a message is queued or the timeout (ms; none = no limit) has passed.
    // Returns true when a message is waiting.
    virtual bool WaitMessage(std::optional<std::uint32_t> timeoutMs) = 0;
    virtual void PostQuitMessage(int exitCode) = 0;
    virtual bool TranslateMessage(const MSG& msg) = 0;
    virtual LRESULT DispatchMessage(const MSG& msg) = 0;
    virtual LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Same name, same id, in every process.
    virtual UINT RegisterWindowMessage(std::string_view name) = 0;

    // --- Accelerators, cursors, help ---------------------------------------------------------
    virtual HACCEL LoadAccelerators(int resourceId) = 0;
    virtual void DefineAccelerators(int resourceId, std::vector<Accelerator> table) = 0;
    virtual bool DestroyAcceleratorTable(HACCEL table) = 0;
    // Turns a matching WM_KEYDOWN into WM_COMMAND(command) sent to hwnd; true when it did.
    virtual bool TranslateAccelerator(HWND hwnd, HACCEL table, const MSG& msg) = 0;
    // Resource cursors of the module (id) or the standard ones (IDC_*).
    virtual HCURSOR LoadCursor(int id) = 0;
    virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
    // Opens a help file (HELP_FINDER) or closes it for a window (HELP_QUIT); false on failure.
    virtual bool WinHelp(HWND hwnd, std::string_view helpFile, UINT command) = 0;

    // --- Message boxes and dialogs ------------------------------------------------------------
    // Modal; returns IDOK, IDCANCEL, IDYES or IDNO, 0 when it could not be shown.
    virtual int MessageBox(HWND owner, std::string_view text, std::string_view caption,
                           UINT type) = 0;
    // Modal dialog from a template; returns what the procedure gave EndDialog, -1 when the
    // dialog could not be shown.
    virtual LRESULT DialogBox(HWND owner, const DialogTemplate& dialog, DialogProc proc) = 0;
    virtual bool EndDialog(HWND dialog, LRESULT result) = 0;
    // A check box's or radio button's state; checking a radio button clears the others
    // of its group. False (0) for a control that is none of these.
    virtual bool CheckDlgButton(HWND dialog, int controlId, int state) = 0;
    virtual int IsDlgButtonChecked(HWND dialog, int controlId) = 0;

    // --- Controls of a running dialog, by id --------------------------------------------------
    // Adds a control at control.x, .y (pixels of the client area), after every control the
    // dialog has (last in the Tab order, drawn over the others). False when the id is
    // taken or the dialog is not running.
    virtual bool CreateDlgItem(HWND dialog, const DialogControl& control) = 0;
    // Removes it, silently: no notice (EN_KILLFOCUS either) comes from it any more.
    virtual bool DestroyDlgItem(HWND dialog, int controlId) = 0;
    // An edit's or static's text, a button's caption; an edit keeps at most its limit.
    // A combo box's text is its chosen item's.
    virtual bool SetDlgItemText(HWND dialog, int controlId, std::string_view text) = 0;
    virtual std::string GetDlgItemText(HWND dialog, int controlId) = 0;
    // A disabled control takes neither input nor focus.
    virtual bool EnableDlgItem(HWND dialog, int controlId, bool enable) = 0;
    virtual bool IsDlgItemEnabled(HWND dialog, int controlId) = 0;
    virtual bool SetDlgItemFont(HWND dialog, int controlId, const CellFont& font) = 0;
    virtual bool SetDlgItemFocus(HWND dialog, int controlId) = 0;
    // The control's rectangle in pixels of the dialog's client area.
    virtual bool GetDlgItemRect(HWND dialog, int controlId, RECT* rect) = 0;

    // Combo boxes: items in the order added; -1 is "none" and the answer of a failure.
    // The picture (may be null) is shown before the item's text, in the list and the box.
    virtual int ComboBoxAddString(HWND dialog, int controlId, std::string_view text,
                                  const DialogPicture* picture) = 0;
    virtual bool ComboBoxResetContent(HWND dialog, int controlId) = 0;
    virtual int ComboBoxGetCount(HWND dialog, int controlId) = 0;
    virtual std::string ComboBoxGetItemText(HWND dialog, int controlId, int index) = 0;
    // Setting the choice sends no CBN_SELCHANGE; only the user's choice does.
    virtual int ComboBoxGetCurSel(HWND dialog, int controlId) = 0;
    virtual bool ComboBoxSetCurSel(HWND dialog, int controlId, int index) = 0;

    // Tab controls. The user's change of tab sends WM_NOTIFY TCN_SELCHANGING (the old tab
    // still chosen), then TCN_SELCHANGE; TabCtrlSetCurSel sends neither.
    virtual int TabCtrlInsertItem(HWND dialog, int controlId, int index, std::string_view text) = 0;
    virtual int TabCtrlGetItemCount(HWND dialog, int controlId) = 0;
    virtual int TabCtrlGetCurSel(HWND dialog, int controlId) = 0;
    virtual bool TabCtrlSetCurSel(HWND dialog, int controlId, int index) = 0;
    // The page area below the tabs, inside the frame, in pixels of the client area.
    virtual bool TabCtrlGetPageRect(HWND dialog, int controlId, RECT* rect) = 0;

    // List views (report mode): -1 answers a failure. A row inserted at 0 becomes the top.
    virtual int ListViewInsertColumn(HWND dialog, int controlId, int column,
                                     std::string_view header, int width) = 0;
    virtual int ListViewInsertItem(HWND dialog, int controlId, int row, std::string_view text) = 0;
    virtual bool ListViewSetItemText(HWND dialog, int controlId, int row, int column,
                                     std::string_view text) = 0;
    virtual std::string ListViewGetItemText(HWND dialog, int controlId, int row, int column) = 0;
    virtual int ListViewGetItemCount(HWND dialog, int controlId) = 0;
    virtual bool ListViewDeleteAllItems(HWND dialog, int controlId) = 0;
    // The selected row, -1 for none.
    virtual int ListViewGetSelection(HWND dialog, int controlId) = 0;

    // --- Painting a dialog, while its procedure handles WM_PAINT -------------------------------
    // Coordinates are pixels of the client area. False outside WM_PAINT.
    virtual bool FillRect(HWND dialog, const RECT& rect, Rgb colour) = 0;
    // The whole picture stretched over dst.
    virtual bool DrawPicture(HWND dialog, const DialogPicture& picture, const RECT& dst) = 0;
    // Draws the text in the rectangle, transparently, the first line's character cell at
    // its top; returns the height of the text as laid out (0 on failure). DT_WORDBREAK wraps at spaces within the width, a line feed
    // always breaks. DT_CALCRECT only measures, at any time.
    virtual int DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format,
                         const CellFont& font, Rgb colour) = 0;

    // --- Picture ------------------------------------------------------------------------------
    virtual bool SetPalette(HWND hwnd, const PaletteEntries& palette) = 0;
    // Copies src (in picture coordinates) to the client area at (dstX, dstY).
    virtual bool PresentRect(HWND hwnd, const IndexedPicture& picture, const RECT& src, int dstX,
                             int dstY) = 0;

    // --- Time, system, files --------------------------------------------------------------------
    virtual std::uint32_t timeGetTime() = 0;
    virtual SystemInfo GetSystemInfo() = 0;
    virtual Files& files() = 0;
    virtual Audio& audio() = 0;
};

}  // namespace plat
