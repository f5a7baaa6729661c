// Deposits and withdrawals: the payment dialog, the order sent, and its result or refusal.
#include "Cash/client/CashierSession.h"

#include <algorithm>
#include <array>

#include "Cash/protocol/Texts.h"
#include "gamekit/common/FormatV.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/shell/ModuleContext.h"

namespace cash {

using S = SessionState;

namespace {

constexpr std::size_t kResultTextSize = 512;  // the display buffer, terminator included
constexpr double kOfflineSecurityLimit = 500;
constexpr int kWithdrawCountdownFrames = 50;

}  // namespace

void CashierSession::PaymentDialog(DialogMode mode) {
    dialogMode_ = mode;
    // The form outlives the dialog, so a request made in an earlier one would otherwise still be
    // set at the check below and be sent again.
    form_.securityCodeRequest = false;
    // Offline the security-code page names this limit.
    if (offline_ == true)
        figures_.securityLimit = kOfflineSecurityLimit;
    const std::string userName = UserName();
    const PaymentDialogRequest request{mode,    offline_ == true, userName, figures_,
                                       limits_, acceptedCards_,   user_};
    const DialogResult result = dialogs_.ShowPaymentDialog(request, form_);
    const bool deposit = mode == DialogMode::kDeposit;
    if (result == DialogResult::kNotShown) {
        Box(deposit ? txt::kNoDepositDialog : txt::kNoWithdrawDialog, txt::kCashierCaption,
            plat::MB_OK | plat::MB_ICONERROR);
        return Go(S::kMainScreen);
    }
    // The page range is tested before the page is used as an index; a negative page becomes a huge
    // unsigned number and fails as well. An accepted dialog whose page belongs to the other order
    // type leads back to the main screen.
    const bool accepted = result == DialogResult::kAccepted &&
                          static_cast<std::size_t>(form_.page) < kPageCount &&
                          kPaymentPages[static_cast<std::size_t>(form_.page)].ok ==
                              (deposit ? PageOrder::kDeposit : PageOrder::kWithdraw);
    const SessionState next =
        accepted ? (deposit ? S::kComposeDeposit : S::kComposeWithdraw) : S::kMainScreen;
    // The request is honoured however the dialog ended, even when it was cancelled. It goes first,
    // and nextAction_ keeps the state that would have followed, such as kComposeDeposit. Offline
    // the request is not acted on.
    if (form_.securityCodeRequest && Online()) {
        nextAction_ = next;
        return Go(S::kComposeRequestSecurityCode);
    }
    Go(next);
}

void CashierSession::ComposeDeposit() {
    if (Enter()) {
        screen_.EnableButtons({});
        screen_.StartWaiting(true);
        if (Online())
            screen_.ShowPanel(txt::kPleaseWait, txt::kSendingDeposit);
    }
    // Compose runs on every call, outside the Enter() block, and gets the command, the state for
    // sending and the method that adds this order's tags.
    Compose(txt::kDeposit, S::kSendDeposit, &CashierSession::DepositTags);
}

void CashierSession::DepositTags() {
    gk::Endpoint& ep = Ep();
    ep.AddTag(txt::kType, txt::kCreditCardType);
    ep.AddTag(txt::kAmount, form_.amount.view());
    ep.AddTag(txt::kSecurityCode, form_.securityCode.view());
    // For a card on file the order ends with type, amount and security code; the card, holder and
    // bank fields are not added.
    if (form_.cardOnFile)
        return;
    ep.AddTag(txt::kCardType, form_.cardType.view());
    ep.AddTag(txt::kNumber, form_.cardNumber.view());
    ep.AddTag(txt::kExpDate, form_.expiryDate.view());
    ep.AddTag(txt::kName, form_.cardholderName.view());
    ep.AddTag(txt::kStartDate, form_.startDate.view());
    ep.AddTag(txt::kIssueNo, form_.issueNumber.view());
    ep.AddTag(txt::kBankName, form_.bankName.view());
    ep.AddTag(txt::kBankPhone, form_.bankPhone.view());
}

void CashierSession::ComposeWithdraw() {
    if (Enter()) {
        screen_.EnableButtons({});
        screen_.StartWaiting(true);
        if (Online()) {
            screen_.ShowPanel(txt::kPleaseWait, txt::kSendingWithdraw);
            screen_.SetCountdown(kWithdrawCountdownFrames);
        }
    }
    Compose(txt::kWithdraw, S::kSendWithdraw, &CashierSession::WithdrawTags);
}

void CashierSession::WithdrawTags() {
    gk::Endpoint& ep = Ep();
    // Offline the order holds just the amount, under kAmountTag where the online one uses kAmount.
    if (!Online()) {
        ep.AddTag(txt::kAmountTag, form_.amount.view());
        return;
    }
    // PaymentDialog chooses the withdrawal state only for a page below kPageCount, which keeps
    // this index inside the table.
    const auto page = static_cast<std::size_t>(form_.page);
    ep.AddTag(txt::kType, kPaymentPages[page].typeText);
    // The fields are added whatever the page, blank ones included. The array size must match the
    // list: with 18 kept and a row removed, the last pair would be empty and add a tag without a
    // name.
    const std::array<std::pair<std::string_view, std::string_view>, 18> tags{{
        {txt::kAmount, form_.amount.view()},
        {txt::kSecurityCode, form_.securityCode.view()},
        {txt::kCardType, form_.cardType.view()},
        {txt::kCardNo, form_.cardNumber.view()},
        {txt::kExpDate, form_.expiryDate.view()},
        {txt::kSwift, form_.swift.view()},
        {txt::kRouting, form_.routing.view()},
        {txt::kAba, form_.aba.view()},
        {txt::kAccountNo, form_.accountNumber.view()},
        {txt::kAccountName, form_.accountName.view()},
        {txt::kBankName, form_.bankName.view()},
        {txt::kBankAddress1, form_.bankAddress1.view()},
        {txt::kBankAddress2, form_.bankAddress2.view()},
        {txt::kBankAddress3, form_.bankAddress3.view()},
        {txt::kBankZipCode, form_.bankZipCode.view()},
        {txt::kBankTown, form_.bankTown.view()},
        {txt::kBankState, form_.bankState.view()},
        {txt::kBankCountry, form_.bankCountry.view()},
    }};
    for (const auto& [tag, value] : tags) ep.AddTag(tag, value);
}

// Lets deposits and withdrawals share ReadResult with their own wording. Callers fill it by
// position, and since the members have one type, a swapped pair would compile and show the wrong
// text.
struct CashierSession::ResultTexts {
    std::string_view noMessage, emptyMessage, noOrderId, badOrderId, onlineTitle;
};

void CashierSession::WaitDeposit() {
    if (!CommandIs(txt::kDeposit) && !CommandIs(txt::kWithdraw))
        return Fail(txt::kDepositInvalid);
    // Tested after the command, so a refusal is shown only for an answer to an order.
    if (Ep().IsAnswer(gk::msg::kOk) == 0)
        return Go(S::kRefusal);
    ReadResult({txt::kDepositNoMessage, txt::kDepositEmptyMessage, txt::kDepositNoOrderId,
                txt::kDepositBadOrderId, txt::kDepositResultTitle});
}

void CashierSession::WaitWithdraw() {
    if (!CommandIs(txt::kWithdraw))
        return Fail(txt::kWithdrawInvalid);
    if (Ep().IsAnswer(gk::msg::kOk) == 0)
        return Go(S::kRefusal);
    ReadResult({txt::kWithdrawNoMessage, txt::kWithdrawEmptyMessage, txt::kWithdrawNoOrderId,
                txt::kWithdrawBadOrderId, txt::kWithdrawResultTitle});
}

void CashierSession::ReadResult(const ResultTexts& texts) {
    const auto message = Value(txt::kMessage, texts.noMessage);
    if (!message)
        return;
    if (message->empty())
        return Fail(texts.emptyMessage);
    std::string shown(Online() ? std::string_view() : txt::kOfflineMessagePrefix);
    shown.append(*message);
    // The offline prefix counts towards the limit: 600 characters are cut to 511, leaving one for
    // the terminator. The min keeps resize from padding a shorter text.
    shown.resize(std::min(shown.size(), kResultTextSize - 1));
    const auto orderId = Value(txt::kOrderId, texts.noOrderId);
    if (!orderId)
        return;
    long id = 0;
    // The number only proves that the id is numeric; the transaction line shows the original text.
    // The check comes before ShowPanel, so a bad id never gets as far as a result panel.
    if (!gk::ParseLong(*orderId, &id))
        return Fail(texts.badOrderId);
    if (Online()) {
        screen_.ShowPanel(texts.onlineTitle, shown);
        screen_.ShowTransactionLine(
            gk::Format(txt::kTransactionLine, std::string(*orderId).c_str()));
    } else {
        screen_.ShowPanel(txt::kOfflineResultTitle, shown);
    }
    // The figures are fetched again before the player goes on.
    returnState_ = S::kWaitForOk;
    Release(S::kComposeGetAccountInfo);
}

void CashierSession::Refusal() {
    // The reason comes from the received message, so it is shown before ReleaseMessage. A missing
    // and an empty reason both give kUnknownError.
    const std::string* reason = Ep().recvList().ValueOf(txt::kErrorMsgTag);
    screen_.ShowPanel(txt::kRefusalTitle, reason != nullptr && !reason->empty()
                                              ? std::string_view(*reason)
                                              : txt::kUnknownError);
    Ep().ReleaseMessage();
    GoWaitForOk();
}

void CashierSession::GoWaitForOk() {
    screen_.StopAnimation();
    ClearRequests();
    screen_.EnableButtons({ScreenButton::kOk});
    Go(S::kWaitForOk);
}

// Does nothing until continueRequest_ is set, so the state holds and the check is made anew at
// each call.
void CashierSession::WaitForOk() {
    if (continueRequest_)
        Go(S::kMainScreen);
}

}  // namespace cash
