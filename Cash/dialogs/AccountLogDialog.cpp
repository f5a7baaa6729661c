/*
 * Shows a modal dialog with a user name, a balance and a table of log rows. The template places
 * two empty frames and the list; RunAccountLogDialog fills the list at WM_INITDIALOG and draws the
 * labels and values into the frames at WM_PAINT. The view is captured by reference, which holds
 * because the call lasts as long as the dialog.
 */
#include "Cash/dialogs/AccountLogDialog.h"

#include "Cash/dialogs/DialogIds.h"
#include "Cash/dialogs/DialogTexts.h"

namespace cash::dlg {

using namespace plat;

namespace {

const CellFont kNormal{"Arial", 14, 5, false};
const CellFont kBold{"Arial", 14, 5, true};
constexpr Rgb kInk{0, 0, 0};
// Where a box's label starts inside it, and how far right of it its value starts.
constexpr POINT kLabelInBox{10, 11};
// Measured from the label's start, so a user name begins 10 + 35 = 45 to the right of the frame's
// left edge.
constexpr int kUserGap = 35;
constexpr int kBalanceGap = 97;

void FillList(Platform& platform, HWND dialog, const AccountLogView& log) {
    for (std::size_t c = 0; c < kLogColumnCount; ++c)
        platform.ListViewInsertColumn(dialog, kLogList, static_cast<int>(c), kLogColumns[c].header,
                                      kLogColumns[c].width);
    // Inserted at the top from the oldest, so the newest ends there.
    for (auto row = log.rows.rbegin(); row != log.rows.rend(); ++row) {
        // Index 0 is the new row each time, which is why the texts below also go to 0. Rows A, B,
        // C are inserted as C, B, A and end up as A, B, C.
        platform.ListViewInsertItem(dialog, kLogList, 0, (*row)[0]);
        for (std::size_t c = 1; c < kLogColumnCount; ++c)
            platform.ListViewSetItemText(dialog, kLogList, 0, static_cast<int>(c), (*row)[c]);
    }
}

void PaintBox(Platform& platform, HWND dialog, int box, std::string_view label,
              std::string_view value, int gap) {
    RECT frame{};
    if (!platform.GetDlgItemRect(dialog, box, &frame))
        return;
    RECT at{frame.left + kLabelInBox.x, frame.top + kLabelInBox.y, frame.right, frame.bottom};
    // With DT_NOCLIP a long text runs on past the frame's right edge instead of being cut there.
    const UINT line = DT_LEFT | DT_SINGLELINE | DT_NOCLIP;
    platform.DrawText(dialog, label, &at, line, kBold, kInk);
    at.left += gap;
    platform.DrawText(dialog, value, &at, line, kNormal, kInk);
}

}  // namespace

DialogTemplate AccountLogTemplate() {
    DialogTemplate t;
    t.resourceId = kAccountLogDialog;
    t.title = std::string(txt::kLogTitle);
    t.width = 362;
    t.height = 198;
    t.controls = {
        {kLogList, ControlKind::ListView, "", 7, 30, 348, 140},
        {IDOK, ControlKind::DefPushButton, std::string(txt::kClose), 159, 178, 43, 13},
        {kUserBox, ControlKind::Frame, "", 7, 7, 97, 18, 0},
        {kBalanceBox, ControlKind::Frame, "", 111, 7, 121, 18, 0},
    };
    return t;
}

void RunAccountLogDialog(Platform& platform, HWND owner, const AccountLogView& log) {
    platform.DialogBox(
        owner, AccountLogTemplate(), [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            switch (msg) {
                case WM_INITDIALOG:
                    FillList(platform, dialog, log);
                    return 1;
                case WM_PAINT:
                    if (wParam != 0)
                        return 1;
                    PaintBox(platform, dialog, kUserBox, txt::kUserLabel, log.userName, kUserGap);
                    PaintBox(platform, dialog, kBalanceBox, txt::kBalanceLabel, log.balanceText,
                             kBalanceGap);
                    return 1;
                case WM_COMMAND: {
                    const int id = LoWord(static_cast<LPARAM>(wParam));
                    // The template has no Cancel button, but Windows sends IDCANCEL for the Escape
                    // key; the id becomes the dialog's result, which this function ignores.
                    if (id == IDOK || id == IDCANCEL)
                        platform.EndDialog(dialog, id);
                    return 1;
                }
                default:
                    return 0;
            }
        });
}

}  // namespace cash::dlg
