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

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using PaletteEntries = std::array<Rgb, 256>;

// An 8-bit picture the caller owns; PresentRect copies part of it to a window.
struct IndexedPicture {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;          // bytes per row
    bool bottomUp = false;  // rows stored bottom row first, as device-independent bitmaps are
    // The first byte of row y, counted from the top.
    const std::uint8_t* Row(int y) const {
        int stored = bottomUp ? height - 1 - y : y;
        return pixels + static_cast<std::ptrdiff_t>(stored) * pitch;
    }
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
    virtual bool CheckDlgButton(HWND dialog, int controlId, int state) = 0;
    virtual int IsDlgButtonChecked(HWND dialog, int controlId) = 0;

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
