/*
 * Translates button presses on the main screen into requests to the session, a change of the
 * selected icon, or messages posted to the main window. Presses do nothing until both the shell
 * and the session are known.
 */
#include "Cash/module/Controls.h"

#include "Cash/module/CashierContext.h"
#include "Cash/screen/ScreenButtons.h"
#include "Cash/screen/ScreenTexts.h"
#include "gamekit/shell/ModuleShell.h"

namespace cash {

void Controls::PlaySound(const char* path) {
    m_.PlayEffect(path);
}

int Controls::ButtonForChar(char c) {
    return ButtonForKey(c);
}

void Controls::LeftAction(int id) {
    if (m_.shell == nullptr || m_.session == nullptr)
        return;
    plat::Platform& p = m_.platform;
    const plat::HWND window = m_.shell->mainWindow;
    switch (static_cast<ScreenButton>(id)) {
        // Help and Exit are posted, so the window handles them from its message queue after this
        // method has returned.
        case ScreenButton::kHelp:
            // The same as F1.
            p.PostMessage(window, plat::WM_COMMAND, gk::kHelpCommand, 0);
            break;
        case ScreenButton::kViewLog:
            ViewLog();
            break;
        case ScreenButton::kDepositIcon:
        case ScreenButton::kWithdrawIcon:
            m_.screen.SelectIcon(static_cast<ScreenButton>(id));
            break;
        case ScreenButton::kContinue:
            // Any selection other than the deposit icon leads to a withdrawal request.
            if (m_.screen.SelectedIcon() == ScreenButton::kDepositIcon)
                m_.session->RequestDeposit();
            else
                m_.session->RequestWithdrawal();
            break;
        case ScreenButton::kExit:
            p.PostMessage(window, plat::WM_CLOSE, 0, 0);
            break;
        case ScreenButton::kOk:
            m_.session->RequestContinue();
            break;
    }
}

// Relies on LeftAction having checked the shell and the session. Unless offline() equals false,
// the player gets a message box and no request is made.
void Controls::ViewLog() {
    if (m_.session->offline() != false) {
        m_.platform.MessageBox(m_.shell->mainWindow, txt::kViewLogOffline, txt::kViewLogCaption,
                               plat::MB_OK | plat::MB_SETFOREGROUND);
        return;
    }
    m_.session->RequestViewLog();
}

}  // namespace cash
