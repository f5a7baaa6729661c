// The server's state machine: one function per state, stepped once per frame.
#include <cstddef>

#include "cs/server/CSServer.h"
#include "cs/server/CSTexts.h"
#include "cs/server/NumberList.h"
#include "cs/server/Round.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DbCodes.h"

namespace cs {

namespace {

// A waiting state acts only when it can answer a request it holds.
bool ReadyToAnswer(gk::Endpoint& ep) {
    // Both are required: a request taken while no answer can be sent would have nowhere to put its
    // reply. Callers return kStepServing on false and look again at the next step.
    return ep.CanSend() != 0 && ep.HasMessage() != 0;
}

// Rewinding first makes the test independent of earlier reads, so a state can try one request
// against several commands in turn.
bool IsRequest(gk::Endpoint& ep, std::string_view command) {
    ep.Rewind();
    return ep.IsCommand(command) != 0;
}

void AddText(gk::Endpoint& ep, std::string_view name, std::string_view value) {
    ep.AddTag(name, value);
}

// A comma follows the last card too, so the caller must append one more item: cards 3, 8 give
// "3,8,".
void AddCards(NumberList& text, const std::int32_t* cards, int count) {
    for (int i = 0; i < count; ++i) text.Int(cards[i]).Char(',');
}

}  // namespace

// Each call runs the handler of the current state and returns whether the game is still served,
// left or failed. Waiting states compose, sending states send, and a round runs from
// kWaitBeginPlay to kSendEndPlay and back.
int CSServer::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    switch (record_.state) {
        case kWaitClientInit:
            return WaitClientInit(ep, user);
        case kSendClientInit:
            return SendThen(ep, kWaitBeginPlay);
        case kWaitBeginPlay:
            return WaitBeginPlay(ep, user);
        case kSendBeginPlay:
            return SendThen(ep, kWaitFirstDeal);
        case kWaitFirstDeal:
            return WaitFirstDeal(ep);
        case kHandleFirstDeal:
            return HandleFirstDeal(ep, user);
        case kSendFirstDeal:
            return SendThen(ep, kWaitBetOrSurrender);
        case kWaitBetOrSurrender:
            return WaitBetOrSurrender(ep);
        // Surrender and showdown are the two branches of a round. They join again at
        // kSendRoundAnswer, so the closing exchange is the same for both.
        case kAnswerSurrender:
            return AnswerSurrender(ep);
        case kShowdown:
            return Showdown(ep, user);
        case kSendRoundAnswer:
            return SendThen(ep, kWaitEndPlay);
        case kWaitEndPlay:
            return WaitEndPlay(ep, kSendEndPlay);
        case kSendEndPlay:
            return SendThen(ep, kWaitBeginPlay);
        case kWaitEndPlayBeforeExit:
            return WaitEndPlay(ep, kSendEndPlayBeforeExit);
        case kSendEndPlayBeforeExit:
            return SendThen(ep, kWaitClientExit);
        case kWaitClientExit:
            return WaitClientExit(ep);
        case kSendClientExit:
            return SendThen(ep, kEnd);
        case kEnd:
            record_.state = kFinished;
            return gk::kStepClientLeft;
        case kFinished:
            return gk::kStepClientLeft;
        case kSendFail:
            return SendFail(ep, user);
        case kFailed:
            return gk::kStepFailed;
        default:
            return UnknownState(ep);
    }
}

// --- Answer endings ---

int CSServer::Answered(gk::Endpoint& ep, std::int32_t next) {
    // Releasing the request and changing the state belong together: with the request still held,
    // the next waiting state would read it a second time.
    ep.ReleaseMessage();
    record_.state = next;
    return gk::kStepServing;
}

int CSServer::Failed(gk::Endpoint& ep) {
    ep.ReleaseMessage();
    record_.state = kSendFail;
    return gk::kStepServing;
}

// For a request that is not the one expected in this state. The session does not wait for a better
// one: Failed leads to kSendFail and then kFailed.
int CSServer::Reject(gk::Endpoint& ep, std::string_view expected) {
    gk::RejectCommand(ep, expected);
    return Failed(ep);
}

int CSServer::FailReason(gk::Endpoint& ep, std::string_view reason) {
    gk::FailWithReason(ep, reason);
    return Failed(ep);
}

int CSServer::FailDb(gk::Endpoint& ep, int code) {
    gk::FailWithDbError(ep, code);
    return Failed(ep);
}

int CSServer::SendThen(gk::Endpoint& ep, std::int32_t next) {
    // A zero from Send keeps the sending state, and the composed answer is tried again at the next
    // step.
    if (ep.Send() != 0)
        record_.state = next;
    return gk::kStepServing;
}

int CSServer::SendFail(gk::Endpoint& ep, int user) {
    if (ep.Send() != 0) {
        // Reached once, since the state changes right after it; while the send is still pending
        // the stake is left alone.
        ForfeitStake(user);
        record_.state = kFailed;
    }
    return gk::kStepServing;
}

// A damaged saved game: answer "fail" if an answer can be composed, and fail either way.
int CSServer::UnknownState(gk::Endpoint& ep) {
    // If an answer can be sent, the failure takes the usual way through kSendFail; otherwise it is
    // reported at once.
    if (ep.CanSend() == 0) {
        record_.state = kFailed;
        return gk::kStepFailed;
    }
    ep.BeginMessage();
    ep.SetReplyCommand();
    return FailReason(ep, txt::kUnknownState);
}

// --- Opening and closing ---

int CSServer::WaitClientInit(gk::Endpoint& ep, int user) {
    if (!ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    ep.SetCommand(txt::kClientInitAnswer);
    if (!IsRequest(ep, txt::kClientInit))
        return Reject(ep, txt::kClientInit);
    double money = 0;
    double minAnte = 0;
    double maxAnte = 0;
    int code = env_.money.dbGetMoney(user, &money);
    // Each query runs only if the one before it succeeded, so `code` holds the first failure. The
    // record is written only after all three.
    if (code == gk::DB_OK)
        code = env_.money.GetBetLimit(user, txt::kMinBetLimit, &minAnte);
    if (code == gk::DB_OK)
        code = env_.money.GetBetLimit(user, txt::kMaxBetLimit, &maxAnte);
    if (code != gk::DB_OK)
        return FailDb(ep, code);
    record_.balance = money;
    record_.minAnte = minAnte;
    record_.maxAnte = maxAnte;
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, txt::kMoneyAmount, money);
    gk::AddMoneyTag(ep, txt::kMinBet, minAnte);
    gk::AddMoneyTag(ep, txt::kMaxBet, maxAnte);
    return Answered(ep, kSendClientInit);
}

int CSServer::WaitBeginPlay(gk::Endpoint& ep, int user) {
    if (!ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    ep.SetCommand(txt::kBeginPlayAnswer);
    if (!IsRequest(ep, txt::kBeginPlay))
        return Reject(ep, txt::kBeginPlay);
    double money = 0;
    const int code = env_.money.dbGetMoney(user, &money);
    if (code != gk::DB_OK)
        return FailDb(ep, code);
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, txt::kMoneyAmount, money);

    // A new round: all zeros but the name and the limits, then the balance and the deal.
    const double minAnte = record_.minAnte;
    const double maxAnte = record_.maxAnte;
    // Zeroes everything after the name, including the cards, ante, bet and win of the last round.
    // The limits were read only at the opening, so losing them here would leave later antes with
    // nothing to be checked against.
    ClearFrom(record_, offsetof(CSServerState, state));
    record_.minAnte = minAnte;
    record_.maxAnte = maxAnte;
    record_.balance = money;
    // Needs the cleared record, and comes before the player's ante is received, so the stake
    // cannot influence the cards.
    DealCards(record_, env_.random);
    if (env_.resetRecordingLogs)
        env_.resetRecordingLogs();
    return Answered(ep, kSendBeginPlay);
}

int CSServer::WaitEndPlay(gk::Endpoint& ep, std::int32_t next) {
    if (!ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    if (!IsRequest(ep, txt::kEndPlay))
        return Reject(ep, txt::kEndPlay);
    ep.SetCommand(txt::kEndPlayAnswer);
    gk::ReplyOk(ep);
    return Answered(ep, next);
}

int CSServer::WaitClientExit(gk::Endpoint& ep) {
    if (!ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    if (!IsRequest(ep, txt::kClientExit))
        return Reject(ep, txt::kClientExit);
    ep.SetCommand(txt::kClientExitAnswer);
    gk::ReplyOk(ep);
    return Answered(ep, kSendClientExit);
}

// --- The round ---

int CSServer::WaitFirstDeal(gk::Endpoint& ep) {
    if (!ReadyToAnswer(ep))
        return gk::kStepServing;
    // The answer is not begun on this path and the request is not released: HandleFirstDeal does
    // the first and reads the ante from the same request.
    if (IsRequest(ep, txt::kFirstDeal)) {
        record_.state = kHandleFirstDeal;  // the request stays for the next state
        return gk::kStepServing;
    }
    ep.BeginMessage();
    // Ending play before an ante is placed costs nothing. It leads to the client's exit, not to
    // another round.
    if (IsRequest(ep, txt::kEndPlay)) {
        ep.SetCommand(txt::kEndPlayAnswer);
        gk::ReplyOk(ep);
        return Answered(ep, kSendEndPlayBeforeExit);
    }
    ep.SetReplyCommand();
    return FailReason(ep, txt::kExpectedFirstDeal);
}

// The order matters: the ante is parsed, checked and taken from the store before any card is put
// in the answer, so a refused ante discloses nothing.
int CSServer::HandleFirstDeal(gk::Endpoint& ep, int user) {
    ep.BeginMessage();
    ep.SetCommand(txt::kFirstDealAnswer);
    // The command test has already read from the request, so the search starts over and looks for
    // the ante after the command tag.
    ep.Rewind();
    ep.FindNext(gk::msg::kCommand);
    if (ep.FindNext(txt::kAnte) == 0)
        return FailReason(ep, txt::kNoBetTag);
    double ante = 0;
    const std::optional<std::string_view> text = ep.CurrentValueText();
    if (!text || !gk::ParseMoney(*text, &ante))
        return FailReason(ep, txt::kBadBetData);
    // Written so that a value that is not a number fails too.
    if (!(ante > 0 && ante >= record_.minAnte && ante <= record_.maxAnte))
        return FailReason(ep, txt::kInvalidAnte);
    // Leaves enough for the ante and a later bet of twice the ante. With a balance of 100, an ante
    // of 25 gives 4 and passes, while 40 gives 2.5 and is refused. The ante is above zero here, so
    // the division is sound.
    if (!(record_.balance / ante >= 3))
        return FailReason(ep, txt::kAnteOverThird);
    record_.ante = ante;
    if (env_.money.dbSubtractMoney(user, ante) != gk::DB_OK)
        return FailReason(ep, txt::kAnteTooBig);
    gk::ReplyOk(ep);
    NumberList cards;
    // Sends six numbers: the player's five, then the dealer's open card as the item that needs no
    // comma. The dealer's other four stay on the server until the showdown.
    AddCards(cards, record_.cards, kDealerOpenCard);
    cards.Int(record_.cards[kDealerOpenCard]);
    AddText(ep, txt::kFirstCards, cards.view());
    // Follows the store's subtraction, so the record and the store move together: 100 with an ante
    // of 25 becomes 75, which is also the amount reported.
    record_.balance -= ante;
    gk::AddMoneyTag(ep, txt::kMoneyLeft, record_.balance);
    return Answered(ep, kSendFirstDeal);
}

int CSServer::WaitBetOrSurrender(gk::Endpoint& ep) {
    if (!ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    if (IsRequest(ep, txt::kPlayerBet)) {
        // The request is kept; the state entered here releases it through Answered or Failed.
        record_.state = kShowdown;
        return gk::kStepServing;
    }
    if (IsRequest(ep, txt::kPlayerSur)) {
        record_.state = kAnswerSurrender;
        return gk::kStepServing;
    }
    ep.SetCommand(txt::kPlayerBetAnswer);
    return FailReason(ep, txt::kNotBetOrSurrender);
}

// The ante, already taken, is lost; nothing else moves.
int CSServer::AnswerSurrender(gk::Endpoint& ep) {
    ep.BeginMessage();  // begun in the waiting state; a restored idle endpoint begins here
    ep.SetCommand(txt::kPlayerSurAnswer);
    gk::ReplyOk(ep);
    return Answered(ep, kSendRoundAnswer);
}

// Settles within one step: the hands are compared, the store is changed, and only then are the
// dealer's hidden cards and the result composed. Moving on to a sending state keeps a delayed send
// from settling again.
int CSServer::Showdown(gk::Endpoint& ep, int user) {
    ep.BeginMessage();  // as in AnswerSurrender
    ep.SetCommand(txt::kPlayerBetAnswer);
    const Settlement s = RunShowdown(record_);
    // A settlement the money store refused is reported, never shown as settled.
    const int code = s.result == kResultDealerWins ? env_.money.dbSubtractMoney(user, s.lost)
                                                   : env_.money.dbAddMoney(user, s.won);
    if (code != gk::DB_OK)
        return FailDb(ep, code);
    // Agrees with the store only while the settlement leaves the amount that was not used above at
    // zero, since one call moves one amount but both count here.
    record_.balance += s.won - s.lost;
    gk::ReplyOk(ep);
    NumberList second;
    // Starts at place 6 and takes 4 cards, the ones held back at the first deal. The result and
    // the new balance complete the list, six items in all.
    AddCards(second, record_.cards + kDealerOpenCard + 1, kCardsDealt - kDealerOpenCard - 1);
    second.Int(record_.result).Char(',').Money(record_.balance);
    AddText(ep, txt::kSecondCards, second.view());
    return Answered(ep, kSendRoundAnswer);
}

}  // namespace cs
