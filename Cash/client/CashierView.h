// What the cashier's client needs of its screen and of its dialogs. The client decides
// what is shown and when, and every text and figure; the screen draws the main screen and
// runs the waiting animation and its countdown, the dialogs run the payment and log
// dialogs modally.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Cash/client/AccountLog.h"
#include "Cash/client/OrderForm.h"
#include "Cash/client/PaymentTables.h"

namespace cash {

// The main screen's buttons by their index.
enum class ScreenButton : int {
    kHelp = 1,
    kViewLog = 2,
    kDepositIcon = 3,
    kWithdrawIcon = 4,
    kContinue = 6,
    kExit = 7,
    kOk = 9,
};

// Which buttons are enabled.
class ButtonSet {
  public:
    constexpr ButtonSet() = default;
    constexpr ButtonSet(std::initializer_list<ScreenButton> buttons) {
        for (ScreenButton b : buttons) bits_ |= Bit(b);
    }
    constexpr bool Has(ScreenButton b) const { return (bits_ & Bit(b)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const ButtonSet&) const = default;

  private:
    static constexpr std::uint32_t Bit(ScreenButton b) {
        return std::uint32_t{1} << static_cast<int>(b);
    }
    std::uint32_t bits_ = 0;
};

// The account figures of GETACCOUNTINFO (offline the balance is the account record's).
struct AccountFigures {
    double balance = 0;
    double securityLimit = 0;
    double currentSecurityLimit = 0;
    double maxDepositPer30Days = 0;
    double maxWithdrawPer30Days = 0;
    double maxDeposit = 0;
    double maxWithdraw = 0;
    double max24HourCardDeposit = 0;
    long max24HourCardDepositCount = 0;
};

struct MainScreenFigures {
    std::string userName;
    std::string balanceText;  // "$%.2f"
    bool offline = false;     // the icons' descriptions differ
};

enum class DialogMode { kDeposit, kWithdrawal };
enum class DialogResult { kAccepted, kNotAccepted, kNotShown };

// What the payment dialog shows and checks the order against; its pages' texts are built
// from these limits (all zero offline).
struct PaymentDialogRequest {
    DialogMode mode;
    bool offline;
    std::string_view userName;  // from the account record
    const AccountFigures& figures;
    const PageLimits& limits;
    const AcceptedCards& acceptedCards;
    const UserInfo& user;
};

class CashierScreen {
  public:
    virtual ~CashierScreen() = default;

    // Stops the waiting animation, restores the whole screen and draws the name, the
    // balance and the selected icon with its description.
    virtual void ShowMainScreen(const MainScreenFigures& figures) = 0;
    // Exactly these buttons enabled; the others disabled (and hidden).
    virtual void EnableButtons(ButtonSet enabled) = 0;
    virtual void StartWaiting(bool animated) = 0;
    virtual void StopAnimation() = 0;
    // Restores the information panel and shows the title (none: the text alone) and the
    // text; sets the countdown to 50 frames.
    virtual void ShowPanel(std::string_view title, std::string_view text) = 0;
    // The transaction-id line in the lower part of the panel.
    virtual void ShowTransactionLine(std::string_view text) = 0;
    // The panel countdown, in frames; it falls by one each frame while above zero.
    virtual void SetCountdown(int frames) = 0;
    virtual int Countdown() const = 0;
};

class CashierDialogs {
  public:
    virtual ~CashierDialogs() = default;

    // Modal. On kAccepted and kNotAccepted the form holds the chosen page and what was
    // saved of it (a security-code request included); kNotShown when it could not open.
    virtual DialogResult ShowPaymentDialog(const PaymentDialogRequest& request,
                                           OrderForm& form) = 0;
    // Modal; returns when the player closes it.
    virtual void ShowAccountLog(const AccountLogView& log) = 0;
};

}  // namespace cash
