/*
 * Runs the offline account as a small state machine: a step takes at most one request, composes
 * its answer and keeps in afterSend_ the state to enter once that answer is sent. Answer picks a
 * handler by the request's command; the handlers write the reply into the endpoint, and deposits
 * and withdrawals change the shared account balance. Closing takes two ENDMODULE requests, the
 * first leading to kClosing and the second to kFinished.
 */
#include "Cash/server/LocalAccountServer.h"

#include <cmath>

#include "Cash/protocol/Texts.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/ServerFrame.h"

namespace cash {

using S = LocalServerState;

int LocalAccountServer::Step(gk::Endpoint& ep) {
    ep.RetryWake();
    switch (state_) {
        case S::kWaiting:
        case S::kClosing:
            if (!gk::ReadyToAnswer(ep))
                break;
            // The handlers read the request's tags from the held message, so it is released only
            // after the answer is composed.
            afterSend_ = state_ == S::kWaiting ? Answer(ep) : AnswerInClosing(ep);
            ep.ReleaseMessage();
            state_ = S::kAnswerComposed;
            break;
        case S::kAnswerComposed:
            // Until Send returns 1 the state stays as it is and the next step tries again, without
            // handling the request a second time. A deposit is therefore booked once however long
            // the sending takes.
            if (ep.Send() == 1)
                state_ = afterSend_;
            break;
        case S::kFinished:
        case S::kFailed:
            break;
    }
    // Taken after the switch, so the step that gets the last answer or refusal sent already
    // returns the final result.
    return Report();
}

int LocalAccountServer::Report() const {
    switch (state_) {
        case S::kFinished:
            return kServerFinished;
        case S::kFailed:
            return kServerFailed;
        default:
            return kServerRunning;
    }
}

LocalServerState LocalAccountServer::Answer(gk::Endpoint& ep) {
    if (gk::IsRequest(ep, txt::kGetAccountInfo)) {
        AnswerAccountInfo(ep);
        return S::kWaiting;
    }
    if (gk::IsRequest(ep, txt::kDeposit))
        return AnswerDeposit(ep) ? S::kWaiting : S::kFailed;
    if (gk::IsRequest(ep, txt::kWithdraw))
        return AnswerWithdraw(ep) ? S::kWaiting : S::kFailed;
    if (gk::IsRequest(ep, txt::kGetCreditCardInfo)) {
        AnswerCardInfo(ep);
        return S::kWaiting;
    }
    if (gk::IsRequest(ep, txt::kEndModule)) {
        ep.BeginMessage();
        ep.SetCommand(txt::kEndModule);
        gk::ReplyOk(ep);
        return S::kClosing;
    }
    ep.BeginMessage();
    ep.SetReplyCommand();
    gk::FailWithReason(ep, txt::kExpectedCommand);
    return S::kFailed;
}

LocalServerState LocalAccountServer::AnswerInClosing(gk::Endpoint& ep) {
    if (gk::IsRequest(ep, txt::kEndModule)) {
        ep.BeginMessage();
        ep.SetCommand(txt::kEndModule);
        gk::ReplyOk(ep);
        return S::kFinished;
    }
    // A command other than ENDMODULE ends the server as failed here, but only once this rejection
    // has been sent.
    gk::RejectCommand(ep, txt::kClientExit);
    return S::kFailed;
}

void LocalAccountServer::AnswerAccountInfo(gk::Endpoint& ep) {
    ep.BeginMessage();
    ep.SetCommand(txt::kGetAccountInfo);
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, txt::kAccountSum, account_.balance);
    // The local account has no limits, so these tags get one fixed text instead of a figure from
    // the account.
    for (std::string_view limit :
         {txt::kSecurityLimit, txt::kCurrentSecurityLimit, txt::kMaxDepositPer30Days,
          txt::kMaxWithdrawPer30Days, txt::kMaxDeposit, txt::kMaxWithdraw})
        ep.AddTag(limit, txt::kLocalZeroLimit);
    ep.AddTag(txt::kMax24HourCardDeposit, txt::kLocalZeroCount);
    ep.AddTag(txt::kMax24HourCardDepositCount, txt::kLocalZeroCount);
}

void LocalAccountServer::AnswerCardInfo(gk::Endpoint& ep) {
    // No card on file: the four tags, all empty.
    ep.BeginMessage();
    ep.SetCommand(txt::kGetCreditCardInfo);
    gk::ReplyOk(ep);
    for (std::string_view tag :
         {txt::kCardTypeTag, txt::kNumberTag, txt::kExpDateTag, txt::kNameTag})
        ep.AddTag(tag, "");
}

// On false the refusal is already composed under the given command, so the caller must return
// without beginning another message.
bool LocalAccountServer::ReadAmount(gk::Endpoint& ep, std::string_view command, double* amount) {
    std::string_view refusal;
    if (ep.FindNext(txt::kAmountTag) == 0)
        refusal = txt::kNoAmountTag;
    // Not a finite number would leave a balance that is no amount of money at all.
    else if (!gk::ReadMoneyValue(ep, amount) || !std::isfinite(*amount))
        refusal = txt::kNoAmountData;
    else
        return true;
    ep.BeginMessage();
    ep.SetCommand(command);
    gk::FailWithReason(ep, refusal);
    return false;
}

// False means an amount that could not be read, which ends the server. A deposit over the cap is
// refused too but returns true, so the server goes on waiting.
bool LocalAccountServer::AnswerDeposit(gk::Endpoint& ep) {
    double amount = 0;
    if (!ReadAmount(ep, txt::kDeposit, &amount))
        return false;
    ep.BeginMessage();
    ep.SetCommand(txt::kDeposit);
    // A balance exactly at the cap is allowed: if the cap were 1000 and the balance 900, 100 would
    // pass and 101 be refused.
    if (account_.balance + amount > txt::kLocalBalanceCap) {
        // Refused, not answered as made: the balance stays and the player is told why.
        gk::FailWithReason(ep, txt::kOverTheCap);
        return true;
    }
    account_.balance += amount;
    gk::ReplyOk(ep);
    ep.AddTag(txt::kMessage, txt::kDeposited);
    ep.AddTag(txt::kOrderId, txt::kDepositOrderId);
    return true;
}

bool LocalAccountServer::AnswerWithdraw(gk::Endpoint& ep) {
    double amount = 0;
    if (!ReadAmount(ep, txt::kWithdraw, &amount))
        return false;
    ep.BeginMessage();
    ep.SetCommand(txt::kWithdraw);
    // Taking 50 from a balance of 50 leaves 0 and passes; 51 gives -1 and is refused. The negated
    // test also refuses a difference that is NaN.
    if (!(account_.balance - amount >= 0)) {
        // Refused for the player to read; the server goes on, as nothing is wrong with it.
        gk::FailWithReason(ep, txt::kNotEnoughMoney);
        return true;
    }
    account_.balance -= amount;
    gk::ReplyOk(ep);
    ep.AddTag(txt::kMessage, txt::kWithdrawn);
    ep.AddTag(txt::kOrderId, txt::kWithdrawOrderId);
    return true;
}

}  // namespace cash
