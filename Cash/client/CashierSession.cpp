/*
 * Runs the cashier client as a state machine: each Step handles the current state once, and the
 * handler either stays there or calls Go. An exchange passes through compose, send and wait
 * states, and its reader checks the answer, copies what it needs and releases the message. Errors
 * reported through Fail lead to the fatal state, which starts the ending; the two ending states
 * then repeat until the result can be returned. The request flags set by the screen collect
 * between steps and Idle turns them into the next exchange.
 */
#include "Cash/client/CashierSession.h"

#include <algorithm>

#include "Cash/protocol/Texts.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/common/FormatV.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/shell/ModuleShell.h"

namespace cash {

using S = SessionState;

namespace {

// The account record's fields are fixed arrays that may be filled to the last byte without a
// terminator, so the search stops at the width and never reads past it.
std::string_view FieldText(const char* field, std::size_t width) {
    return {field, static_cast<std::size_t>(std::find(field, field + width, '\0') - field)};
}

}  // namespace

CashierSession::CashierSession(gk::ModuleContext& ctx, CashierScreen& screen,
                               CashierDialogs& dialogs)
    : ctx_(ctx), screen_(screen), dialogs_(dialogs), errorText_(txt::kNoError) {}

gk::Endpoint& CashierSession::Ep() {
    return ctx_.clientEndpoint;
}

// Giving offline_ a value is also what lets WaitAccountRecord move on. The comparison is exact, so
// "offline" in small letters counts as online.
void CashierSession::AccountRecordArrived() {
    offline_ = FieldText(ctx_.account.mode, sizeof ctx_.account.mode) == gk::kOfflineMode;
}

// Clearing entered_ makes Enter answer true once more, even when the next state is the same as the
// current one.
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

// endRequest_ is left out on purpose of this list: a close asked for during an exchange or a
// dialog must survive until Idle looks at it.
void CashierSession::ClearRequests() {
    viewLogRequest_ = depositRequest_ = withdrawalRequest_ = continueRequest_ = false;
}

// The text is copied because it can come from an Exchange that lives only in the caller. Callers
// must return straight after this, since a later Go would overwrite the fatal state and lose the
// error.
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
    // When Begin refuses, the state is unchanged and the next step tries again. The tags are added
    // between Begin and Go, so they belong to the command just begun; nullptr means the command
    // has none.
    gk::Exchange exchange(Ep());
    if (!exchange.Begin(command))
        return;
    if (tags != nullptr)
        (this->*tags)();
    Go(next);
}

void CashierSession::SendThen(SessionState next) {
    // With any result but 1 the state stays, so the same message is offered to the link again on
    // the next step.
    if (Ep().Send() == 1)
        Go(next);
}

bool CashierSession::Arrived() {
    return Ep().HasMessage() != 0;
}

bool CashierSession::Check(std::string_view command, std::string_view invalid,
                           std::string_view notOk) {
    // On false the state is already kFatalError, and the caller has nothing left to do but return.
    gk::Exchange exchange(Ep());
    if (exchange.Check({command, invalid, notOk}))
        return true;
    Fail(exchange.failure());
    return false;
}

bool CashierSession::CommandIs(std::string_view command) {
    // Rewinding makes the test independent of how far the answer was read. Unlike Check, a
    // mismatch here does not fail by itself; the caller decides.
    Ep().Rewind();
    return Ep().IsCommand(command) != 0;
}

std::optional<std::string_view> CashierSession::Value(std::string_view tag,
                                                      std::string_view missing) {
    // The search goes on from the read position, so callers ask for tags in the order the answer
    // carries them. An empty result means Fail has already run, while a tag with an empty value is
    // returned as an empty view. Callers finish with the view before they release the message.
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
    // This also runs in the ending states, because Ending waits for the link to report its wake as
    // delivered.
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

// One case runs per step, and a Go takes effect on the next one, so an exchange needs at least
// three steps: compose, send, wait.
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
            // The answer is not looked at until the screen's countdown has run out, so one that
            // comes early waits in the endpoint and the panel stays readable for its full time.
            if (screen_.Countdown() <= 0)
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
            // This state lasts one step, so the fatal ending is begun once. Setting endingBegun_
            // keeps Ending from beginning a normal one on top of it.
            gk::BeginFatalEnding(ctx_, errorText_);
            endingBegun_ = true;
            // Fail leaves the answer held, but an error may also arise with none held, so the
            // release depends on the endpoint's state.
            if (Ep().recvAllocated() == gk::Endpoint::kRecvHolding)
                Ep().ReleaseMessage();
            Go(S::kFailing);
            break;
        // Step sends these two to Ending before Run is called; they are listed to keep the switch
        // complete.
        case S::kClosing:
        case S::kFailing:
            break;
    }
}

int CashierSession::Ending(bool fatal) {
    // Ending is called every step until it finishes, so the flag limits the start to the first
    // call.
    if (!endingBegun_) {
        endingBegun_ = true;
        gk::BeginNormalEnding(ctx_);
    }
    // Nothing may be left for the link to deliver before the focus goes back.
    gk::EndpointTransport* link = Ep().link();
    if (link != nullptr && link->WakeDelivered() == 0)
        return kSessionRunning;
    // Zero means the ending is still under way and must be stepped again; any other value ends the
    // session with -1, or -2 after a fatal error.
    const int result = gk::EndingStep(ctx_);
    if (result == 0)
        return kSessionRunning;
    return fatal ? kSessionFailed : kSessionFinished;
}

// --- the main screen --------------------------------------------------------------------------

void CashierSession::MainScreen() {
    // Offline no account answer fills the figures, so the balance is taken from the record on
    // every visit, before BalanceText formats it. An offline_ without a value compares unequal to
    // true and to false.
    if (offline_ == true)
        figures_.balance = ctx_.account.balance;
    screen_.ShowMainScreen({UserName(), BalanceText(), offline_ == true});
    // Requests raised before the redraw are dropped here, so an old click cannot open a dialog as
    // soon as Idle runs.
    ClearRequests();
    using B = ScreenButton;
    screen_.EnableButtons(
        Online() ? ButtonSet{B::kViewLog, B::kDepositIcon, B::kWithdrawIcon, B::kContinue, B::kExit,
                             B::kHelp}
                 : ButtonSet{B::kDepositIcon, B::kWithdrawIcon, B::kContinue, B::kExit, B::kHelp});
    Go(S::kIdle);
}

void CashierSession::Idle() {
    // Starting from the current state lets the last test tell whether any request was taken.
    SessionState next = state_;
    if (depositRequest_ || withdrawalRequest_) {
        // Deposit wins over withdrawal when both are set. The dialog does not open yet: the card
        // on file is fetched first, and ReadCreditCardInfo then goes to returnState_. Clearing all
        // the flags also drops a log request made in the same frame, so the test below sees none.
        returnState_ = depositRequest_ ? S::kDepositDialog : S::kWithdrawalDialog;
        screen_.EnableButtons({});
        ClearRequests();
        next = S::kComposeGetCreditCardInfo;
    }
    if (viewLogRequest_) {
        // Offline the way through kMainScreen enables the buttons again after this.
        screen_.EnableButtons({});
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

// --- security code, log, leaving --------------------------------------------------------------

void CashierSession::ReadSecurityCodeAnswer() {
    if (!Check(txt::kRequestSecurityCode, txt::kSecCodeInvalid, txt::kSecCodeNotOk))
        return;
    const auto message = Value(txt::kMessage, txt::kSecCodeNoMessage);
    if (!message)
        return;
    if (message->empty())
        return Fail(txt::kSecCodeEmptyMessage);
    // The text is copied because the view belongs to the answer, which Release gives up. The box
    // comes last, when the session has already moved to nextAction_.
    const std::string text(*message);
    Release(nextAction_);
    Box(text, txt::kMessageCaption, plat::MB_OK | plat::MB_SETFOREGROUND);
}

void CashierSession::ReadOrderLog() {
    if (!Check(txt::kGetOrderLog, txt::kLogInvalid, txt::kLogNotOk))
        return;
    // The rows are read from the held answer, so the release has to come after this call. Going to
    // kMainScreen then restores the buttons that Idle disabled.
    dialogs_.ShowAccountLog({UserName(), BalanceText(), ReadAccountLog(Ep())});
    Release(S::kMainScreen);
}

void CashierSession::ReadEndModule() {
    if (!Check(txt::kEndModule, txt::kEndInvalid, txt::kEndNotOk))
        return;
    // From kClosing on, Step runs the normal ending instead of Run.
    Release(S::kClosing);
}

}  // namespace cash
