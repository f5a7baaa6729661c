// The cashier's dialogs as the platform shows them, owned by the cashier's window: the
// payment dialog with its pages and confirmation, and the account log.
#pragma once

#include <memory>

#include "Cash/client/CashierView.h"
#include "Cash/dialogs/DialogArt.h"
#include "Cash/module/CashierContext.h"

namespace cash {

class PlatformDialogs final : public CashierDialogs {
  public:
    explicit PlatformDialogs(CashierContext& m);
    DialogResult ShowPaymentDialog(const PaymentDialogRequest& request, OrderForm& form) override;
    void ShowAccountLog(const AccountLogView& log) override;

    // The dialogs over the context, for the game's maker.
    static std::unique_ptr<CashierDialogs> Make(CashierContext& m);

  private:
    plat::HWND Owner() const;

    CashierContext& m_;
    dlg::DialogArt art_;
};

}  // namespace cash
