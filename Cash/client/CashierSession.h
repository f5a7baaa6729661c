// The cashier's client: waits for the account record, fetches the user's data, the account
// figures and the limits when online, then carries out the player's deposits, withdrawals,
// security-code requests, account log and leaving as exchanges with the account server,
// one step a frame. The screen sets the request flags and draws what the session decides
// to show; the dialogs take the orders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Cash/client/CashierView.h"
#include "Cash/client/OrderForm.h"
#include "Cash/client/PaymentTables.h"
#include "Cash/client/SessionState.h"

namespace gk {
class Endpoint;
struct ModuleContext;
}  // namespace gk

namespace cash {

// What a step reports.
inline constexpr int kSessionRunning = 0;
inline constexpr int kSessionFinished = -1;
inline constexpr int kSessionFailed = -2;

class CashierSession {
  public:
    // Works on the module's client endpoint and account record.
    CashierSession(gk::ModuleContext& ctx, CashierScreen& screen, CashierDialogs& dialogs);

    // One step: kSessionRunning, kSessionFinished (ENDMODULE answered) or kSessionFailed
    // (the fatal box was shown); either of the last two once the main client has the focus.
    int Step();

    // A new account record is in the module's context: the player is offline when its
    // mode is exactly "OFFLINE".
    void AccountRecordArrived();

    // The main screen's requests.
    void RequestDeposit() { depositRequest_ = true; }
    void RequestWithdrawal() { withdrawalRequest_ = true; }
    void RequestViewLog() { viewLogRequest_ = true; }
    void RequestContinue() { continueRequest_ = true; }
    // Closing the window; never cleared, it takes effect once the client is idle.
    void RequestEnd() { endRequest_ = true; }

    SessionState state() const { return state_; }
    // None until the first account record has arrived.
    std::optional<bool> offline() const { return offline_; }
    bool endRequested() const { return endRequest_; }
    const std::string& errorText() const { return errorText_; }
    const AccountFigures& figures() const { return figures_; }
    const UserInfo& userInfo() const { return user_; }
    const OrderForm& orderForm() const { return form_; }
    const PageLimits& limits() const { return limits_; }
    const AcceptedCards& acceptedCards() const { return acceptedCards_; }

  private:
    gk::Endpoint& Ep();
    bool Online() const { return offline_ == false; }
    void Go(SessionState next);
    // True the first time it is asked in a state.
    bool Enter();
    void ClearRequests();
    // Records the reason and goes to the fatal report; the answer stays held for it.
    void Fail(std::string_view text);
    std::string UserName() const;
    std::string BalanceText() const;
    void Box(std::string_view text, std::string_view caption, unsigned type);

    // The request pattern.
    void Compose(std::string_view command, SessionState next, void (CashierSession::*tags)());
    void SendThen(SessionState next);
    bool Arrived();
    // Command and "ok" checked, the read position on the answer tag; else Fail.
    bool Check(std::string_view command, std::string_view invalid, std::string_view notOk);
    bool CommandIs(std::string_view command);
    // The next tag's value, read position on it; else Fail(missing).
    std::optional<std::string_view> Value(std::string_view tag, std::string_view missing);
    void Release(SessionState next);

    void Run();
    void WaitAccountRecord();
    void ReadUser();
    void ReadValidCards();
    void ReadAccountInfo();
    void ReadOrderTypeInfo();
    void ReadCreditCardInfo();
    void ReadCardOnFile();
    void MainScreen();
    void Idle();
    void PaymentDialog(DialogMode mode);
    void ComposeDeposit();
    void ComposeWithdraw();
    void DepositTags();
    void WithdrawTags();
    void WaitDeposit();
    void WaitWithdraw();
    struct ResultTexts;
    void ReadResult(const ResultTexts& texts);
    void Refusal();
    // Only OK enabled, the animation stopped, the flags cleared.
    void GoWaitForOk();
    void WaitForOk();
    void ReadSecurityCodeAnswer();
    void ReadOrderLog();
    void ReadEndModule();
    int Ending(bool fatal);

    gk::ModuleContext& ctx_;
    CashierScreen& screen_;
    CashierDialogs& dialogs_;
    SessionState state_ = SessionState::kWaitAccountRecord;
    SessionState returnState_ = SessionState::kMainScreen;
    // What follows a security-code request.
    SessionState nextAction_ = SessionState::kMainScreen;
    bool entered_ = false;
    bool endingBegun_ = false;
    std::string errorText_;
    AccountFigures figures_;
    bool viewLogRequest_ = false;
    bool depositRequest_ = false;
    bool withdrawalRequest_ = false;
    bool continueRequest_ = false;
    bool endRequest_ = false;

    std::optional<bool> offline_;
    UserInfo user_;
    OrderForm form_;
    PageLimits limits_{};
    AcceptedCards acceptedCards_ = kAllCardsAccepted;
    DialogMode dialogMode_ = DialogMode::kDeposit;
};

}  // namespace cash
