// Window-system vocabulary shared by the modules and every backend. The values are the
// classic desktop ABI numbers, so stored files and message codes keep their meaning.
#pragma once

#include <cstdint>

namespace plat {

using HWND = std::uint32_t;  // 0 = no window
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HCURSOR = std::uint32_t;  // 0 = none
using HACCEL = std::uint32_t;   // 0 = none

struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const RECT&) const = default;
};

struct POINT {
    int x = 0, y = 0;
};

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t time = 0;
};

// lParam of WM_COPYDATA points at one of these; the data stays valid for the call only.
struct COPYDATASTRUCT {
    std::uintptr_t dwData = 0;
    std::uint32_t cbData = 0;
    const void* lpData = nullptr;
};

struct WINDOWPLACEMENT {
    UINT showCmd = 0;
    RECT normalPosition;
};

inline LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(lo & 0xFFFF));
}
inline int LoWord(LPARAM v) {
    return static_cast<int>(static_cast<std::uint32_t>(v) & 0xFFFF);
}
inline int HiWord(LPARAM v) {
    return static_cast<int>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF);
}

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
inline constexpr UINT MM_MCINOTIFY = 0x03B9;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT kFirstRegisteredMessage = 0xC000;  // RegisterWindowMessage range

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Window and class styles.
inline constexpr UINT WS_OVERLAPPED = 0x00000000;
inline constexpr UINT WS_POPUP = 0x80000000;
inline constexpr UINT WS_CHILD = 0x40000000;
inline constexpr UINT WS_MINIMIZE = 0x20000000;
inline constexpr UINT WS_VISIBLE = 0x10000000;
inline constexpr UINT WS_MAXIMIZE = 0x01000000;
inline constexpr UINT WS_CAPTION = 0x00C00000;
inline constexpr UINT WS_DLGFRAME = 0x00400000;
inline constexpr UINT WS_SYSMENU = 0x00080000;
inline constexpr UINT WS_THICKFRAME = 0x00040000;
inline constexpr UINT WS_MINIMIZEBOX = 0x00020000;
inline constexpr UINT WS_MAXIMIZEBOX = 0x00010000;
inline constexpr UINT WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Styles of dialog controls.
inline constexpr UINT WS_DISABLED = 0x08000000;
inline constexpr UINT WS_BORDER = 0x00800000;
inline constexpr UINT WS_VSCROLL = 0x00200000;
inline constexpr UINT WS_GROUP = 0x00020000;    // starts a group of radio buttons
inline constexpr UINT WS_TABSTOP = 0x00010000;  // the Tab key stops here
inline constexpr UINT SS_CENTER = 0x0001;
inline constexpr UINT ES_MULTILINE = 0x0004;
inline constexpr UINT ES_PASSWORD = 0x0020;  // shows a mark for each character typed
inline constexpr UINT ES_AUTOHSCROLL = 0x0080;
inline constexpr UINT ES_READONLY = 0x0800;
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_OWNDC = 0x0020;

// Message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT kMbTypeMask = 0x000F;
inline constexpr UINT kMbIconMask = 0x00F0;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// What a box answers when nobody is at the screen: No to a question, else its first
// button (OK).
inline constexpr int UnattendedAnswer(UINT type) {
    UINT buttons = type & kMbTypeMask;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
}

// Virtual keys.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_F1 = 0x70;

// Mouse key flags (wParam of mouse messages).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;

// Standard cursors (LoadCursor with no module).
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_WAIT = 32514;

// Help commands.
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_FINDER = 0x000B;

// Platform ids as the version query reports them.
inline constexpr int kPlatformWin32s = 0;
inline constexpr int kPlatformWindows = 1;
inline constexpr int kPlatformNT = 2;

}  // namespace plat
