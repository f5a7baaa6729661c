#include "Cash/client/CashierSession.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Cash/protocol/Texts.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/common/FormatV.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/shell/ModuleShell.h"

namespace cash {

using S = SessionState;

namespace {

constexpr std::size_t kResultTextSize = 512;  // the display buffer, terminator included
constexpr double kOfflineSecurityLimit = 500;
constexpr int kWithdrawCountdownFrames = 50;

std::string_view FieldText(const char* field, std::size_t width) {
    return {field, static_cast<std::size_t>(std::find(field, field + width, '\0') - field)};
}

bool HasLetterOrDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The limit tags of an order type and the limit each sets.
constexpr std::array<std::pair<std::string_view, double OrderTypeLimits::*>, 6> kLimitTags{{
    {txt::kDepositService, &OrderTypeLimits::depositService},
    {txt::kMinDeposit, &OrderTypeLimits::minDeposit},
    {txt::kMaxDepositLimit, &OrderTypeLimits::maxDeposit},
    {txt::kWithdrawService, &OrderTypeLimits::withdrawService},
    {txt::kMinWithdraw, &OrderTypeLimits::minWithdraw},
    {txt::kMaxWithdrawLimit, &OrderTypeLimits::maxWithdraw},
}};

// Every page takes the limits of the first page of its type: the withdrawal pages get what
// was given for the deposit pages of the same type.
void ShareLimitsByType(PageLimits& limits) {
    for (std::size_t page = 0; page < kPageCount; ++page) {
        for (std::size_t first = 0; first < page; ++first) {
            if (kPaymentPages[first].typeText == kPaymentPages[page].typeText) {
                limits[page] = limits[first];
                break;
            }
        }
    }
}

}  // namespace

CashierSession::CashierSession(gk::ModuleContext& ctx, CashierView& view)
    : ctx_(ctx), view_(view), errorText_(txt::kNoError) {}

gk::Endpoint& CashierSession::Ep() {
    return ctx_.clientEndpoint;
}

void CashierSession::AccountRecordArrived() {
    offline_ = FieldText(ctx_.account.mode, sizeof ctx_.account.mode) == gk::kOfflineMode;
}

void CashierSession::Go(SessionState next) {
    state_ = next;
    entered_ = false;
}

bool CashierSession::Enter() {
    if (entered_)
        return false;
    entered_ = true;
    return true;
}

void CashierSession::ClearRequests() {
    viewLogRequest_ = depositRequest_ = withdrawalRequest_ = continueRequest_ = false;
}

void CashierSession::Fail(std::string_view text) {
    errorText_.assign(text);
    Go(S::kFatalError);
}

std::string CashierSession::UserName() const {
    return std::string(FieldText(ctx_.account.user, sizeof ctx_.account.user));
}

std::string CashierSession::BalanceText() const {
    return gk::Format(txt::kBalanceFormat, figures_.balance);
}

void CashierSession::Box(std::string_view text, std::string_view caption, unsigned type) {
    ctx_.platform.MessageBox(ctx_.mainWindow, text, caption, type);
}

// --- the request pattern ----------------------------------------------------------------------

void CashierSession::Compose(std::string_view command, SessionState next,
                             void (CashierSession::*tags)()) {
    gk::Exchange exchange(Ep());
    if (!exchange.Begin(command))
        return;
    if (tags != nullptr)
        (this->*tags)();
    Go(next);
}

void CashierSession::SendThen(SessionState next) {
    if (Ep().Send() == 1)
        Go(next);
}

bool CashierSession::Arrived() {
    return Ep().HasMessage() != 0;
}

bool CashierSession::Check(std::string_view command, std::string_view invalid,
                           std::string_view notOk) {
    gk::Exchange exchange(Ep());
    if (exchange.Check({command, invalid, notOk}))
        return true;
    Fail(exchange.failure());
    return false;
}

bool CashierSession::CommandIs(std::string_view command) {
    Ep().Rewind();
    return Ep().IsCommand(command) != 0;
}

std::optional<std::string_view> CashierSession::Value(std::string_view tag,
                                                      std::string_view missing) {
    if (Ep().FindNext(tag) == 0) {
        Fail(missing);
        return std::nullopt;
    }
    return Ep().CurrentValueText();
}

void CashierSession::Release(SessionState next) {
    Ep().ReleaseMessage();
    Go(next);
}

// --- the states -------------------------------------------------------------------------------

int CashierSession::Step() {
    Ep().RetryWake();
    switch (state_) {
        case S::kClosing:
            return Ending(false);
        case S::kFailing:
            return Ending(true);
        default:
            Run();
            return kSessionRunning;
    }
}

void CashierSession::Run() {
    switch (state_) {
        case S::kWaitAccountRecord:
            WaitAccountRecord();
            break;
        case S::kComposeGetUser:
            Compose(txt::kGetUser, S::kSendGetUser, nullptr);
            break;
        case S::kSendGetUser:
            SendThen(S::kWaitGetUser);
            break;
        case S::kWaitGetUser:
            if (Arrived())
                ReadUser();
            break;
        case S::kComposeGetValidCards:
            Compose(txt::kGetValidCards, S::kSendGetValidCards, nullptr);
            break;
        case S::kSendGetValidCards:
            SendThen(S::kWaitGetValidCards);
            break;
        case S::kWaitGetValidCards:
            if (Arrived())
                ReadValidCards();
            break;
        case S::kComposeGetAccountInfo:
            Compose(txt::kGetAccountInfo, S::kSendGetAccountInfo, nullptr);
            break;
        case S::kSendGetAccountInfo:
            SendThen(S::kWaitGetAccountInfo);
            break;
        case S::kWaitGetAccountInfo:
            if (Arrived())
                ReadAccountInfo();
            break;
        case S::kComposeGetOrderTypeInfo:
            Compose(txt::kGetOrderTypeInfo, S::kSendGetOrderTypeInfo, nullptr);
            break;
        case S::kSendGetOrderTypeInfo:
            SendThen(S::kWaitGetOrderTypeInfo);
            break;
        case S::kWaitGetOrderTypeInfo:
            if (Arrived())
                ReadOrderTypeInfo();
            break;
        case S::kComposeGetCreditCardInfo:
            Compose(txt::kGetCreditCardInfo, S::kSendGetCreditCardInfo, nullptr);
            break;
        case S::kSendGetCreditCardInfo:
            SendThen(S::kWaitGetCreditCardInfo);
            break;
        case S::kWaitGetCreditCardInfo:
            if (Arrived())
                ReadCreditCardInfo();
            break;
        case S::kMainScreen:
            MainScreen();
            break;
        case S::kIdle:
            Idle();
            break;
        case S::kDepositDialog:
            PaymentDialog(DialogMode::kDeposit);
            break;
        case S::kWithdrawalDialog:
            PaymentDialog(DialogMode::kWithdrawal);
            break;
        case S::kComposeRequestSecurityCode:
            Compose(txt::kRequestSecurityCode, S::kSendRequestSecurityCode, nullptr);
            break;
        case S::kSendRequestSecurityCode:
            SendThen(S::kWaitRequestSecurityCode);
            break;
        case S::kWaitRequestSecurityCode:
            if (Arrived())
                ReadSecurityCodeAnswer();
            break;
        case S::kComposeDeposit:
            ComposeDeposit();
            break;
        case S::kSendDeposit:
            SendThen(S::kWaitDeposit);
            break;
        case S::kWaitDeposit:
            if (Arrived())
                WaitDeposit();
            break;
        case S::kComposeWithdraw:
            ComposeWithdraw();
            break;
        case S::kSendWithdraw:
            SendThen(S::kWithdrawCountdown);
            break;
        case S::kWithdrawCountdown:
            if (view_.Countdown() <= 0)
                Go(S::kWaitWithdraw);
            break;
        case S::kWaitWithdraw:
            if (Arrived())
                WaitWithdraw();
            break;
        case S::kRefusal:
            Refusal();
            break;
        case S::kWaitForOk:
            WaitForOk();
            break;
        case S::kComposeGetOrderLog:
            Compose(txt::kGetOrderLog, S::kSendGetOrderLog, nullptr);
            break;
        case S::kSendGetOrderLog:
            SendThen(S::kWaitGetOrderLog);
            break;
        case S::kWaitGetOrderLog:
            if (Arrived())
                ReadOrderLog();
            break;
        case S::kComposeEndModule:
            Compose(txt::kEndModule, S::kSendEndModule, nullptr);
            break;
        case S::kSendEndModule:
            SendThen(S::kWaitEndModule);
            break;
        case S::kWaitEndModule:
            if (Arrived())
                ReadEndModule();
            break;
        case S::kFatalError:
            gk::BeginFatalEnding(ctx_, errorText_);
            endingBegun_ = true;
            if (Ep().recvAllocated() == gk::Endpoint::kRecvHolding)
                Ep().ReleaseMessage();
            Go(S::kFailing);
            break;
        case S::kClosing:
        case S::kFailing:
            break;
    }
}

int CashierSession::Ending(bool fatal) {
    if (!endingBegun_) {
        endingBegun_ = true;
        gk::BeginNormalEnding(ctx_);
    }
    // Nothing may be left for the link to deliver before the focus goes back.
    gk::EndpointTransport* link = Ep().link();
    if (link != nullptr && link->WakeDelivered() == 0)
        return kSessionRunning;
    const int result = gk::EndingStep(ctx_);
    if (result == 0)
        return kSessionRunning;
    return fatal ? kSessionFailed : kSessionFinished;
}

// --- start-up ---------------------------------------------------------------------------------

void CashierSession::WaitAccountRecord() {
    if (Enter())
        view_.EnableButtons({});
    if (!offline_)
        return;
    // Offline nothing is asked: the limits stay zero and the balance is the record's.
    Go(*offline_ ? S::kMainScreen : S::kComposeGetUser);
}

void CashierSession::ReadUser() {
    if (!Check(txt::kGetUser, txt::kUserInvalid, txt::kUserNotOk))
        return;
    const std::array<std::string_view, 9> tags{txt::kPin,      txt::kName,     txt::kAddress1,
                                               txt::kAddress2, txt::kAddress3, txt::kZipCode,
                                               txt::kTown,     txt::kState,    txt::kCountry};
    std::array<std::string_view, 9> values;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const auto value = Value(tags[i], txt::kUserNoAddress);
        if (!value)
            return;
        values[i] = *value;
    }
    user_.pin = values[0];
    user_.name = values[1];
    user_.address1 = values[2];
    user_.address2 = HasLetterOrDigit(values[3]) ? values[3] : std::string_view();
    user_.address3 = HasLetterOrDigit(values[4]) ? values[4] : std::string_view();
    user_.zipCode = values[5];
    user_.town = values[6];
    user_.state = HasLetterOrDigit(values[7]) ? values[7] : std::string_view();
    user_.country = values[8];
    Release(S::kComposeGetValidCards);
}

void CashierSession::ReadValidCards() {
    if (!Check(txt::kGetValidCards, txt::kCardsInvalid, txt::kCardsNotOk))
        return;
    acceptedCards_.fill(false);
    while (Ep().FindNext(txt::kType) != 0) {
        const std::string_view type = *Ep().CurrentValueText();
        for (std::size_t row = 0; row < kCardTypeCount; ++row)
            if (gk::EqualsNoCase(type, kCardTypes[row].tagText))
                acceptedCards_[row] = true;
    }
    returnState_ = S::kComposeGetOrderTypeInfo;
    Release(S::kComposeGetAccountInfo);
}

void CashierSession::ReadAccountInfo() {
    if (!Check(txt::kGetAccountInfo, txt::kAccountInvalid, txt::kAccountNotOk))
        return;
    gk::Exchange exchange(Ep());
    AccountFigures read;
    const std::array<std::pair<std::string_view, double*>, 8> amounts{{
        {txt::kAccountSum, &read.balance},
        {txt::kSecurityLimit, &read.securityLimit},
        {txt::kCurrentSecurityLimit, &read.currentSecurityLimit},
        {txt::kMaxDepositPer30Days, &read.maxDepositPer30Days},
        {txt::kMaxWithdrawPer30Days, &read.maxWithdrawPer30Days},
        {txt::kMaxDeposit, &read.maxDeposit},
        {txt::kMaxWithdraw, &read.maxWithdraw},
        {txt::kMax24HourCardDeposit, &read.max24HourCardDeposit},
    }};
    for (const auto& [tag, amount] : amounts) {
        if (!exchange.ReadMoney(tag, amount, txt::kAccountNoInfo, txt::kAccountNoInfo))
            return Fail(exchange.failure());
    }
    if (!exchange.ReadLong(txt::kMax24HourCardDepositCount, &read.max24HourCardDepositCount,
                           txt::kAccountNoInfo, txt::kAccountNoInfo))
        return Fail(exchange.failure());
    figures_ = read;
    Ep().ReleaseMessage();
    returnState_ == S::kWaitForOk ? GoWaitForOk() : Go(returnState_);
}

void CashierSession::ReadOrderTypeInfo() {
    if (!Check(txt::kGetOrderTypeInfo, txt::kLimitsInvalid, txt::kLimitsNotOk))
        return;
    PageLimits limits{};
    OrderTypeLimits* selected = nullptr;
    for (Ep().NextTag(); Ep().HasCurrentTag() != 0; Ep().NextTag()) {
        const std::string_view name = *Ep().CurrentName();
        const std::string_view value = *Ep().CurrentValueText();
        if (gk::EqualsNoCase(name, txt::kType)) {
            auto page = std::find_if(
                kPaymentPages.begin(), kPaymentPages.end(),
                [&](const PaymentPage& p) { return gk::EqualsNoCase(p.typeText, value); });
            selected =
                page == kPaymentPages.end() ? nullptr : &limits[page - kPaymentPages.begin()];
            continue;
        }
        if (selected == nullptr)
            continue;
        for (const auto& [tag, field] : kLimitTags) {
            if (!gk::EqualsNoCase(name, tag))
                continue;
            if (!gk::ParseMoney(value, &(selected->*field)))
                return Fail(txt::kLimitsNoInfo);
        }
    }
    ShareLimitsByType(limits);
    limits_ = limits;
    returnState_ = S::kMainScreen;
    Release(S::kComposeGetCreditCardInfo);
}

void CashierSession::ReadCreditCardInfo() {
    if (!CommandIs(txt::kGetCreditCardInfo))
        return Fail(txt::kCardInfoInvalid);
    if (Ep().IsAnswer(gk::msg::kOk) != 0) {
        ReadCardOnFile();
        if (state_ == S::kFatalError)
            return;
    } else {
        // No card on file: no error.
        form_.cardholderName.Clear();
        form_.expiryDate.Clear();
        form_.cardType.Clear();
        form_.cardNumber.Clear();
        form_.cardOnFile = false;
    }
    Release(returnState_);
}

void CashierSession::ReadCardOnFile() {
    form_.cardOnFile = false;
    const std::array<std::pair<std::string_view, void (*)(OrderForm&, std::string_view)>, 4> needed{
        {
            {txt::kCardTypeTag, [](OrderForm& f, std::string_view v) { f.cardType = v; }},
            {txt::kNumberTag, [](OrderForm& f, std::string_view v) { f.cardNumber = v; }},
            {txt::kExpDateTag, [](OrderForm& f, std::string_view v) { f.expiryDate = v; }},
            {txt::kNameTag, [](OrderForm& f, std::string_view v) { f.cardholderName = v; }},
        }};
    for (const auto& [tag, store] : needed) {
        const auto value = Value(tag, txt::kCardInfoNoInfo);
        if (!value)
            return;
        // An empty one means no card; what was copied before it stays.
        if (value->empty())
            return;
        store(form_, *value);
    }
    form_.cardOnFile = true;
    const std::array<std::pair<std::string_view, void (*)(OrderForm&, std::string_view)>, 4>
        optional{{
            {txt::kStartDate, [](OrderForm& f, std::string_view v) { f.startDate = v; }},
            {txt::kIssueNo, [](OrderForm& f, std::string_view v) { f.issueNumber = v; }},
            {txt::kBankName, [](OrderForm& f, std::string_view v) { f.bankName = v; }},
            {txt::kBankPhone, [](OrderForm& f, std::string_view v) { f.bankPhone = v; }},
        }};
    for (const auto& [tag, store] : optional) {
        if (Ep().FindNext(tag) == 0)
            break;
        store(form_, *Ep().CurrentValueText());
    }
}

// --- the main screen --------------------------------------------------------------------------

void CashierSession::MainScreen() {
    if (offline_ == true)
        figures_.balance = ctx_.account.balance;
    view_.ShowMainScreen({UserName(), BalanceText(), offline_ == true});
    ClearRequests();
    using B = ScreenButton;
    view_.EnableButtons(
        Online() ? ButtonSet{B::kViewLog, B::kDepositIcon, B::kWithdrawIcon, B::kContinue, B::kExit,
                             B::kHelp}
                 : ButtonSet{B::kDepositIcon, B::kWithdrawIcon, B::kContinue, B::kExit, B::kHelp});
    Go(S::kIdle);
}

void CashierSession::Idle() {
    SessionState next = state_;
    if (depositRequest_ || withdrawalRequest_) {
        returnState_ = depositRequest_ ? S::kDepositDialog : S::kWithdrawalDialog;
        view_.EnableButtons({});
        ClearRequests();
        next = S::kComposeGetCreditCardInfo;
    }
    if (viewLogRequest_) {
        view_.EnableButtons({});
        ClearRequests();
        // The account log is the casino's: offline there is none to ask for.
        next = Online() ? S::kComposeGetOrderLog : S::kMainScreen;
    }
    // Only the end request overrides one handled before it.
    if (endRequest_)
        next = S::kComposeEndModule;
    if (next != state_)
        Go(next);
}

// --- deposit and withdrawal -------------------------------------------------------------------

void CashierSession::PaymentDialog(DialogMode mode) {
    dialogMode_ = mode;
    form_.securityCodeRequest = false;
    // Offline the security-code page names this limit.
    if (offline_ == true)
        figures_.securityLimit = kOfflineSecurityLimit;
    const std::string userName = UserName();
    const PaymentDialogRequest request{mode,    offline_ == true, userName, figures_,
                                       limits_, acceptedCards_,   user_};
    const DialogResult result = view_.ShowPaymentDialog(request, form_);
    const bool deposit = mode == DialogMode::kDeposit;
    if (result == DialogResult::kNotShown) {
        Box(deposit ? txt::kNoDepositDialog : txt::kNoWithdrawDialog, txt::kCashierCaption,
            plat::MB_OK | plat::MB_ICONERROR);
        return Go(S::kMainScreen);
    }
    const bool accepted = result == DialogResult::kAccepted &&
                          static_cast<std::size_t>(form_.page) < kPageCount &&
                          kPaymentPages[static_cast<std::size_t>(form_.page)].ok ==
                              (deposit ? PageOrder::kDeposit : PageOrder::kWithdraw);
    const SessionState next =
        accepted ? (deposit ? S::kComposeDeposit : S::kComposeWithdraw) : S::kMainScreen;
    if (form_.securityCodeRequest && Online()) {
        nextAction_ = next;
        return Go(S::kComposeRequestSecurityCode);
    }
    Go(next);
}

void CashierSession::ComposeDeposit() {
    if (Enter()) {
        view_.EnableButtons({});
        view_.StartWaiting(true);
        if (Online())
            view_.ShowPanel(txt::kPleaseWait, txt::kSendingDeposit);
    }
    Compose(txt::kDeposit, S::kSendDeposit, &CashierSession::DepositTags);
}

void CashierSession::DepositTags() {
    gk::Endpoint& ep = Ep();
    ep.AddTag(txt::kType, txt::kCreditCardType);
    ep.AddTag(txt::kAmount, form_.amount.view());
    ep.AddTag(txt::kSecurityCode, form_.securityCode.view());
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
        view_.EnableButtons({});
        view_.StartWaiting(true);
        if (Online()) {
            view_.ShowPanel(txt::kPleaseWait, txt::kSendingWithdraw);
            view_.SetCountdown(kWithdrawCountdownFrames);
        }
    }
    Compose(txt::kWithdraw, S::kSendWithdraw, &CashierSession::WithdrawTags);
}

void CashierSession::WithdrawTags() {
    gk::Endpoint& ep = Ep();
    if (!Online()) {
        ep.AddTag(txt::kAmountTag, form_.amount.view());
        return;
    }
    const auto page = static_cast<std::size_t>(form_.page);
    ep.AddTag(txt::kType, kPaymentPages[page].typeText);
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

struct CashierSession::ResultTexts {
    std::string_view noMessage, emptyMessage, noOrderId, badOrderId, onlineTitle;
};

void CashierSession::WaitDeposit() {
    if (!CommandIs(txt::kDeposit) && !CommandIs(txt::kWithdraw))
        return Fail(txt::kDepositInvalid);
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
    shown.resize(std::min(shown.size(), kResultTextSize - 1));
    const auto orderId = Value(txt::kOrderId, texts.noOrderId);
    if (!orderId)
        return;
    long id = 0;
    if (!gk::ParseLong(*orderId, &id))
        return Fail(texts.badOrderId);
    if (Online()) {
        view_.ShowPanel(texts.onlineTitle, shown);
        view_.ShowTransactionLine(gk::Format(txt::kTransactionLine, std::string(*orderId).c_str()));
    } else {
        view_.ShowPanel(txt::kOfflineResultTitle, shown);
    }
    // The figures are fetched again before the player goes on.
    returnState_ = S::kWaitForOk;
    Release(S::kComposeGetAccountInfo);
}

void CashierSession::Refusal() {
    const std::string* reason = Ep().recvList().ValueOf(txt::kErrorMsgTag);
    view_.ShowPanel(txt::kRefusalTitle, reason != nullptr && !reason->empty()
                                            ? std::string_view(*reason)
                                            : txt::kUnknownError);
    Ep().ReleaseMessage();
    GoWaitForOk();
}

void CashierSession::GoWaitForOk() {
    view_.StopAnimation();
    ClearRequests();
    view_.EnableButtons({ScreenButton::kOk});
    Go(S::kWaitForOk);
}

void CashierSession::WaitForOk() {
    if (continueRequest_)
        Go(S::kMainScreen);
}

// --- security code, log, leaving --------------------------------------------------------------

void CashierSession::ReadSecurityCodeAnswer() {
    if (!Check(txt::kRequestSecurityCode, txt::kSecCodeInvalid, txt::kSecCodeNotOk))
        return;
    const auto message = Value(txt::kMessage, txt::kSecCodeNoMessage);
    if (!message)
        return;
    if (message->empty())
        return Fail(txt::kSecCodeEmptyMessage);
    const std::string text(*message);
    Release(nextAction_);
    Box(text, txt::kMessageCaption, plat::MB_OK | plat::MB_SETFOREGROUND);
}

void CashierSession::ReadOrderLog() {
    if (!Check(txt::kGetOrderLog, txt::kLogInvalid, txt::kLogNotOk))
        return;
    view_.ShowAccountLog({UserName(), BalanceText(), ReadAccountLog(Ep())});
    Release(S::kMainScreen);
}

void CashierSession::ReadEndModule() {
    if (!Check(txt::kEndModule, txt::kEndInvalid, txt::kEndNotOk))
        return;
    Release(S::kClosing);
}

}  // namespace cash
