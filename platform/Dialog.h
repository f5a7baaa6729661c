// Dialogs described as data: a template of controls placed in dialog units, turned into
// real widgets by the desktop backend and driven by a script in the headless one. A
// dialog's procedure adds and removes controls while it runs (CreateDlgItem), reads and
// writes them by id through the calls of Platform, hears of them through WM_COMMAND and
// WM_NOTIFY, and paints its client area when WM_PAINT reaches it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/Types.h"

namespace plat {

enum class ControlKind {
    PushButton,
    DefPushButton,
    AutoCheckBox,
    GroupBox,
    Static,
    Edit,         // one line; ES_MULTILINE: several, wrapped (WS_VSCROLL adds a scroll bar)
    CheckBox,     // a click only notifies: the procedure sets the state
    RadioButton,  // checks itself and clears the others of its group (see WS_GROUP)
    ComboBox,     // a drop-down list; an item may show a picture before its text
    TabControl,   // a row of tabs over a page area
    ListView,     // a report: columns with headers, one row per item, one row selected
    Frame,        // a sunken frame without text
};

struct DialogControl {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    std::string text;
    // Dialog units in a template; pixels of the dialog's client area for CreateDlgItem.
    int x = 0, y = 0, width = 0, height = 0;
    // WS_TABSTOP, WS_GROUP, WS_DISABLED, WS_VSCROLL, ES_READONLY, ES_MULTILINE, ES_PASSWORD
    // (a one-line edit shows marks, its text stays what was typed), SS_CENTER.
    // Without WS_TABSTOP the keyboard's Tab passes the control by.
    UINT style = WS_TABSTOP;
    // An edit: the most characters it holds (typed or set); 0 is no limit.
    int limit = 0;
    // A combo box: the height of its open list in pixels; 0 is the list's own choice.
    int dropHeight = 0;
};

struct DialogTemplate {
    int resourceId = 0;
    std::string title;
    std::string fontName = "MS Sans Serif";
    int fontPoints = 8;
    int width = 0, height = 0;  // dialog units
    std::vector<DialogControl> controls;
};

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Notification codes: the high word of WM_COMMAND's wParam (its low word is the control's
// id), or NMHDR::code of WM_NOTIFY (wParam the control's id, lParam a const NMHDR*).
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_KILLFOCUS = 0x0200;  // an edit lost the keyboard focus
inline constexpr int CBN_SELCHANGE = 1;      // the user chose another item of a combo box
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);    // another tab is chosen
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);  // about to change; the
                                                                  // old tab is still chosen

struct NMHDR {
    HWND hwndFrom = 0;  // the dialog
    int idFrom = 0;     // the control
    UINT code = 0;
};

inline WPARAM MakeWParam(int lo, int hi) {
    return static_cast<WPARAM>(static_cast<std::uint32_t>(MakeLParam(lo, hi)));
}

// A face for the texts a dialog paints and for its controls. Heights and widths are pixels
// of the character cell, as the modules give them; a width of 0 keeps the face's own.
struct CellFont {
    std::string face = "Arial";
    int height = 14;
    int width = 0;
    bool bold = false;
    bool operator==(const CellFont&) const = default;
};

// A picture handed to a dialog call: copied (or drawn) before the call returns. With a
// transparent index, pixels of that index let what lies below show through.
struct DialogPicture {
    IndexedPicture picture;
    const PaletteEntries* palette = nullptr;
    int transparentIndex = -1;
};

// DrawText formats.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;  // with DT_SINGLELINE
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;  // measure only: the rectangle's bottom (and,
                                             // for one line, right) become the text's

// WM_INITDIALOG, WM_COMMAND, WM_NOTIFY and WM_PAINT; non-zero when handled. WM_PAINT
// comes with wParam 0 for the client area (the controls are drawn over it afterwards),
// then once with the id of each tab control, after the control has drawn itself: what the
// procedure paints then lies over the tab control's page area. Either way coordinates are
// those of the dialog's client area. InvalidateRect(dialog) asks for both again.
using DialogProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

}  // namespace plat
