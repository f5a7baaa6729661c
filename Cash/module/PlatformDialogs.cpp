/*
 * Opens the cashier's dialogs over the main window, using pictures loaded once at construction.
 * The context it refers to must outlive it.
 */
#include "Cash/module/PlatformDialogs.h"

#include "Cash/dialogs/AccountLogDialog.h"
#include "Cash/dialogs/PaymentDialog.h"

namespace cash {

PlatformDialogs::PlatformDialogs(CashierContext& m) : m_(m) {
    // Loaded once; a dialog whose pictures are missing is told so when it is to open.
    art_.Load(m_.platform.files());
}

std::unique_ptr<CashierDialogs> PlatformDialogs::Make(CashierContext& m) {
    return std::make_unique<PlatformDialogs>(m);
}

// Gives 0, meaning no owner window, while the shell is not yet known.
plat::HWND PlatformDialogs::Owner() const {
    return m_.shell != nullptr ? m_.shell->mainWindow : 0;
}

DialogResult PlatformDialogs::ShowPaymentDialog(const PaymentDialogRequest& request,
                                                OrderForm& form) {
    // Without the pictures, the overload that takes no art is called, and its result is returned
    // in the same way.
    if (!art_.Loaded())
        return dlg::RunPaymentDialog(m_.platform, Owner(), request, form);
    return dlg::RunPaymentDialog(m_.platform, Owner(), request, form, art_);
}

void PlatformDialogs::ShowAccountLog(const AccountLogView& log) {
    dlg::RunAccountLogDialog(m_.platform, Owner(), log);
}

}  // namespace cash
