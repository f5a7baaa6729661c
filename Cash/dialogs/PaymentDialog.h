// The payment dialog: the payment pages on a tab control (the deposit ways in deposit mode,
// the withdrawal ways in withdrawal mode, and the security-code page in both), the
// information panel on the left, and Ok, Help and Cancel. Ok saves the page into the order
// form, checks it (offline only the amount) and, before a card deposit, asks for a
// confirmation.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Cash/client/CashierView.h"
#include "Cash/client/OrderForm.h"
#include "Cash/dialogs/DialogArt.h"
#include "Cash/dialogs/PageTexts.h"
#include "platform/Platform.h"

namespace cash::dlg {

// The dialog's template: its title follows the mode and whether play is offline.
plat::DialogTemplate PaymentDialogTemplate(DialogMode mode, bool offline);
// The confirmation asked before a card deposit.
plat::DialogTemplate ConfirmDialogTemplate();
// The pages a mode shows, in the order of its tabs.
std::vector<int> PagesOf(DialogMode mode);

class PaymentDialog {
  public:
    PaymentDialog(plat::Platform& platform, const DialogArt& art,
                  const PaymentDialogRequest& request, OrderForm& form);
    // Modal over owner.
    DialogResult Run(plat::HWND owner);

  private:
    plat::LRESULT Handle(plat::HWND dialog, plat::UINT msg, plat::WPARAM wParam,
                         plat::LPARAM lParam);
    void Command(int id, int code);
    void InitDialog();
    int CurrentPage() const;
    bool Online() const { return !request_.offline; }

    // Pages: their controls exist only while the page is chosen.
    void CreatePage(int page);
    void DestroyPage();
    void SavePage(int page);
    void CreateCreditCard();
    void CreateInstructions(int page);
    void CreateBankDraft();
    void CreateWireTransfer();
    void CreateSecurityCode();
    void SaveCreditCard();
    void SaveWireTransfer();
    void AddControl(plat::DialogControl control);
    void Field(int id, plat::POINT at, int width, int limit, bool readOnly,
               std::string_view text = {}, plat::UINT style = plat::WS_TABSTOP);
    std::string Read(int id, std::size_t most) const;
    void ToggleRequest();

    // Painting.
    void PaintPanel();
    void PaintPage();
    int Text(std::string_view text, plat::POINT at, bool bold, plat::Rgb colour, int right = -1,
             plat::UINT format = plat::DT_LEFT | plat::DT_WORDBREAK);
    void PaintAddress(plat::POINT from);
    plat::POINT InPage(int x, int y) const;   // from the inner corner
    plat::POINT InFrame(int x, int y) const;  // from the page area's corner

    // Ok and the confirmation.
    void Ok();
    bool Confirmed();
    void End(DialogResult result);

    plat::Platform& platform_;
    const DialogArt& art_;
    const PaymentDialogRequest& request_;
    OrderForm& form_;
    std::array<PanelTexts, kPageCount> panel_;
    std::vector<int> tabs_;  // the page of each tab
    plat::HWND dialog_ = 0;
    plat::RECT frame_{};  // the tab control's page area
    plat::RECT inner_{};  // and inside it, where the page's texts go
    int shownPage_ = -1;
    std::vector<int> pageControls_;
    std::vector<std::size_t> listedCards_;  // the card type row of each item of the list
    DialogResult result_ = DialogResult::kNotAccepted;
};

// Loads the dialog's pictures from the module's files, then runs it.
DialogResult RunPaymentDialog(plat::Platform& platform, plat::HWND owner,
                              const PaymentDialogRequest& request, OrderForm& form);
DialogResult RunPaymentDialog(plat::Platform& platform, plat::HWND owner,
                              const PaymentDialogRequest& request, OrderForm& form,
                              const DialogArt& art);

// What a card number on file shows: only its last four digits.
std::string MaskedCardNumber(std::string_view number);

}  // namespace cash::dlg
