// Dialogs described as data: a template of controls placed in dialog units, turned into
// real widgets by the desktop backend and driven by a script in the headless one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat {

enum class ControlKind { PushButton, DefPushButton, AutoCheckBox, GroupBox, Static, Edit };

struct DialogControl {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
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

// WM_INITDIALOG, WM_COMMAND (LoWord(wParam) = control id); non-zero when handled.
using DialogProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

}  // namespace plat
