// The server's frame: construction, the record image, the step over the states, the
// answer endings, and the opening and closing requests. The round's requests are in
// RoundHandlers.cpp.
#include "cs/server/Server.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "cs/protocol/Texts.h"
#include "cs/server/RecordCheck.h"
#include "cs/server/Round.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DbCodes.h"

namespace cs {

// The environment is kept by reference and used in later steps, so it must outlive the server.
Server::Server(std::string_view gameName, gk::ServerEnv& env) : env_(env) {
    gk::InitGameName(record_.gameName, gameName, env_);
    Enter(ServerStateNo::kWaitClientInit);
}

std::string_view Server::GameId() const {
    // A loaded record need not hold its terminator.
    return {record_.gameName, strnlen(record_.gameName, sizeof record_.gameName)};
}

void Server::ForfeitStake(int) {}

// The span covers the live record, not a copy: bytes written through it change the state and the
// balance at once, and it must not be used after the server is gone.
std::span<std::uint8_t> Server::RecordImage() {
    return {reinterpret_cast<std::uint8_t*>(&record_), sizeof record_};
}

std::string_view Server::DataKey() const {
    return txt::kDataKey;
}

// Judges the image handed in, not `record_`, so the running game is untouched. The qualified name
// is needed because this member hides the free function that checks the fields.
std::string_view Server::RecordFault(std::span<const std::uint8_t> image, int user) {
    return gk::LimitedRecordFault<CSServerState>(image, env_.money, user, txt::kMinBetLimit,
                                                 txt::kMaxBetLimit, cs::RecordFault);
}

// The nothrow form yields null instead of throwing, so the caller must test the pointer before
// using it.
std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env) {
    return std::unique_ptr<gk::GameServer>(new (std::nothrow) Server(gameName, env));
}

// Runs one state per call. An exchange takes at least two: a waiting state composes the answer and
// stores the next state, then a sending state sends it and moves to the next wait. All progress is
// kept in `record_.state`, so a restored record resumes at the same point.
int Server::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    switch (static_cast<ServerStateNo>(record_.state)) {
        case ServerStateNo::kWaitClientInit:
            return WaitClientInit(ep, user);
        case ServerStateNo::kSendClientInit:
            return SendThen(ep, ServerStateNo::kWaitBeginPlay);
        // Entered after the opening exchange and again after each finished round, so this state
        // starts the loop over rounds.
        case ServerStateNo::kWaitBeginPlay:
            return WaitBeginPlay(ep, user);
        case ServerStateNo::kSendBeginPlay:
            return SendThen(ep, ServerStateNo::kWaitFirstDeal);
        case ServerStateNo::kWaitFirstDeal:
            return WaitFirstDeal(ep);
        case ServerStateNo::kHandleFirstDeal:
            return HandleFirstDeal(ep, user);
        case ServerStateNo::kSendFirstDeal:
            return SendThen(ep, ServerStateNo::kWaitBetOrSurrender);
        case ServerStateNo::kWaitBetOrSurrender:
            return WaitBetOrSurrender(ep);
        case ServerStateNo::kAnswerSurrender:
            return AnswerSurrender(ep);
        case ServerStateNo::kShowdown:
            return Showdown(ep, user);
        case ServerStateNo::kSendRoundAnswer:
            return SendThen(ep, ServerStateNo::kWaitEndPlay);
        case ServerStateNo::kWaitEndPlay:
            return WaitEndPlay(ep, ServerStateNo::kSendEndPlay);
        case ServerStateNo::kSendEndPlay:
            return SendThen(ep, ServerStateNo::kWaitBeginPlay);
        // Shares its handler with kWaitEndPlay; only the sending state differs. That one leads
        // back to another round, this one on to the client's exit.
        case ServerStateNo::kWaitEndPlayBeforeExit:
            return WaitEndPlay(ep, ServerStateNo::kSendEndPlayBeforeExit);
        case ServerStateNo::kSendEndPlayBeforeExit:
            return SendThen(ep, ServerStateNo::kWaitClientExit);
        case ServerStateNo::kWaitClientExit:
            return WaitClientExit(ep);
        case ServerStateNo::kSendClientExit:
            return SendThen(ep, ServerStateNo::kEnd);
        // Both end states report that the client has left, so further steps after the end keep
        // giving the same result.
        case ServerStateNo::kEnd:
            Enter(ServerStateNo::kFinished);
            return gk::kStepClientLeft;
        case ServerStateNo::kFinished:
            return gk::kStepClientLeft;
        case ServerStateNo::kSendFail:
            return SendFail(ep, user);
        case ServerStateNo::kFailed:
            return gk::kStepFailed;
        // The state number can come from a loaded image, so the cast may give a value that matches
        // no case.
        default:
            return UnknownState(ep);
    }
}

// --- Answer endings ---

int Server::Answered(gk::Endpoint& ep, ServerStateNo next) {
    // The request must be released before the next waiting state runs, or that state would take it
    // for a new one.
    ep.ReleaseMessage();
    Enter(next);
    return gk::kStepServing;
}

// Every refusal below ends here, after its "fail" answer has been composed. The step itself still
// reports serving; kStepFailed comes only once that answer has been sent.
int Server::Failed(gk::Endpoint& ep) {
    ep.ReleaseMessage();
    Enter(ServerStateNo::kSendFail);
    return gk::kStepServing;
}

int Server::Reject(gk::Endpoint& ep, std::string_view expected) {
    gk::RejectCommand(ep, expected);
    return Failed(ep);
}

int Server::FailReason(gk::Endpoint& ep, std::string_view reason) {
    gk::FailWithReason(ep, reason);
    return Failed(ep);
}

int Server::FailDb(gk::Endpoint& ep, int code) {
    gk::FailWithDbError(ep, code);
    return Failed(ep);
}

// While Send returns 0 the state stays as it is, so the next step tries the same answer again.
// Nothing is composed here, which keeps a retry from repeating any money movement.
int Server::SendThen(gk::Endpoint& ep, ServerStateNo next) {
    if (ep.Send() != 0)
        Enter(next);
    return gk::kStepServing;
}

// The forfeit and the move to kFailed wait for a successful send, so retries cannot forfeit twice.
// The step after that one returns kStepFailed.
int Server::SendFail(gk::Endpoint& ep, int user) {
    if (ep.Send() != 0) {
        ForfeitStake(user);
        Enter(ServerStateNo::kFailed);
    }
    return gk::kStepServing;
}

// A damaged saved game: answer "fail" if an answer can be composed, and fail either way.
int Server::UnknownState(gk::Endpoint& ep) {
    // With no way to answer, waiting in kSendFail would be pointless, so the game fails within
    // this step.
    if (ep.CanSend() == 0) {
        Enter(ServerStateNo::kFailed);
        return gk::kStepFailed;
    }
    ep.BeginMessage();
    ep.SetReplyCommand();
    return FailReason(ep, txt::kUnknownState);
}

// --- Opening and closing ---

int Server::WaitClientInit(gk::Endpoint& ep, int user) {
    if (!gk::ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kClientInitAnswer);
    if (!gk::IsRequest(ep, gk::frame::kClientInit))
        return Reject(ep, gk::frame::kClientInit);
    // The amounts are gathered in locals and copied to the record only when all three queries
    // succeed, so a failure leaves the record's balance and limits unchanged.
    double money = 0;
    double minAnte = 0;
    double maxAnte = 0;
    int code = env_.money.dbGetMoney(user, &money);
    // The first failing query stops the others, and its code is the one reported.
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
    gk::AddMoneyTag(ep, gk::frame::kMoneyAmount, money);
    gk::AddMoneyTag(ep, gk::frame::kMinBet, minAnte);
    gk::AddMoneyTag(ep, gk::frame::kMaxBet, maxAnte);
    return Answered(ep, ServerStateNo::kSendClientInit);
}

int Server::WaitBeginPlay(gk::Endpoint& ep, int user) {
    if (!gk::ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kBeginPlayAnswer);
    if (!gk::IsRequest(ep, gk::frame::kBeginPlay))
        return Reject(ep, gk::frame::kBeginPlay);
    double money = 0;
    // The balance is read afresh for each round instead of being carried over, so the store's
    // figure replaces whatever the last showdown left.
    const int code = env_.money.dbGetMoney(user, &money);
    if (code != gk::DB_OK)
        return FailDb(ep, code);
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, gk::frame::kMoneyAmount, money);

    // A new round: all zeros but the name and the limits, then the balance and the deal.
    const double minAnte = record_.minAnte;
    const double maxAnte = record_.maxAnte;
    // Clearing starts just after the name and covers the limits too, hence the two locals. The
    // state is zeroed as well; Answered sets it again at the end.
    ClearFrom(record_, offsetof(CSServerState, state));
    record_.minAnte = minAnte;
    record_.maxAnte = maxAnte;
    record_.balance = money;
    // The deal must follow the clearing, which would wipe the cards. All ten are fixed here,
    // before any ante is known; later states only disclose them.
    DealCards(record_, env_.random);
    if (env_.resetRecordingLogs)
        env_.resetRecordingLogs();
    return Answered(ep, ServerStateNo::kSendBeginPlay);
}

// The caller chooses the sending state, because the same request closes a round in one case and
// leads to the exit in the other. A different request is rejected and ends the game through
// Failed.
int Server::WaitEndPlay(gk::Endpoint& ep, ServerStateNo next) {
    if (!gk::ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    if (!gk::IsRequest(ep, gk::frame::kEndPlay))
        return Reject(ep, gk::frame::kEndPlay);
    ep.SetCommand(gk::frame::kEndPlayAnswer);
    gk::ReplyOk(ep);
    return Answered(ep, next);
}

// The last request of a session. Its answer still has to be sent by kSendClientExit before kEnd
// reports that the client has left.
int Server::WaitClientExit(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    if (!gk::IsRequest(ep, gk::frame::kClientExit))
        return Reject(ep, gk::frame::kClientExit);
    ep.SetCommand(gk::frame::kClientExitAnswer);
    gk::ReplyOk(ep);
    return Answered(ep, ServerStateNo::kSendClientExit);
}

}  // namespace cs
