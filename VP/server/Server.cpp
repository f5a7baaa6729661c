// The server's frame: construction, the record image, the step over the states, the
// answers, and the opening and closing requests. The deals are in RoundHandlers.cpp.
#include "VP/server/Server.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "VP/protocol/Texts.h"
#include "VP/server/RecordCheck.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/DbCodes.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/RecordCheck.h"

namespace vp {

// The server keeps a reference to env, not a copy, so env must outlive it.
Server::Server(std::string_view gameName, gk::ServerEnv& env) : env_(env) {
    gk::InitGameName(record_.gameName, gameName, env);
    Enter(ServerStateNo::kWaitClientInit);
}

// The search stops at the end of the field if there is no terminator, so a name filling every byte
// is not read past. The view points into the record and follows later changes to it.
std::string_view Server::GameId() const {
    const char* begin = record_.gameName;
    const char* end = std::find(begin, begin + sizeof record_.gameName, '\0');
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view Server::DataKey() const {
    return txt::kDataKey;
}

// The span covers the live record, not a copy: bytes written through it replace the hand, the
// stake and the state number at once, and the next step acts on them.
std::span<std::uint8_t> Server::RecordImage() {
    return {reinterpret_cast<std::uint8_t*>(&record_), sizeof record_};
}

// The bytes are checked in a local copy, so a faulty image leaves the running record as it was. A
// size fault is reported before any field is looked at. The user number plays no part.
std::string_view Server::RecordFault(std::span<const std::uint8_t> image, int) {
    VPServerState saved;
    if (!gk::CopyImage(image, &saved))
        return gk::frame::kRecordSize;
    return vp::RecordFault(saved);
}

void Server::ForfeitStake(int user) {
    if (record_.stake > 0)
        static_cast<void>(env_.money.dbSubtractMoney(user, record_.stake));
    // Clearing the stake even after a failed debit means a second call takes nothing more.
    record_.stake = 0;
}

// Runs the one state the record names. A handler that cannot go on leaves the state number alone,
// so the next call enters the same case again. The switch has no default: a number without a case
// drops out to the lines below it.
int Server::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    switch (static_cast<ServerStateNo>(record_.state)) {
        case ServerStateNo::kWaitClientInit:
            WaitClientInit(ep, user);
            return gk::kStepServing;
        case ServerStateNo::kSendClientInit:
            SendThen(ep, ServerStateNo::kWaitBeginPlay);
            return gk::kStepServing;
        case ServerStateNo::kWaitBeginPlay:
            WaitBeginPlay(ep);
            return gk::kStepServing;
        case ServerStateNo::kSendBeginPlay:
            SendThen(ep, ServerStateNo::kWaitFirstDeal);
            return gk::kStepServing;
        case ServerStateNo::kWaitFirstDeal:
            WaitFirstDeal(ep);
            return gk::kStepServing;
        case ServerStateNo::kHandleFirstDeal:
            HandleFirstDeal(ep);
            return gk::kStepServing;
        case ServerStateNo::kSendFirstDeal:
            SendThen(ep, ServerStateNo::kWaitFinalDeal);
            return gk::kStepServing;
        case ServerStateNo::kWaitFinalDeal:
            WaitFinalDeal(ep);
            return gk::kStepServing;
        case ServerStateNo::kHandleFinalDeal:
            HandleFinalDeal(ep, user);
            return gk::kStepServing;
        case ServerStateNo::kSendFinalDeal:
            SendThen(ep, ServerStateNo::kWaitEndPlay);
            return gk::kStepServing;
        case ServerStateNo::kWaitEndPlay:
            WaitPlain(ep, gk::frame::kEndPlay, gk::frame::kEndPlayAnswer,
                      ServerStateNo::kSendEndPlay);
            return gk::kStepServing;
        case ServerStateNo::kSendEndPlay:
            // After a finished round the game returns to BEGINPLAY, not CLIENTINIT, so the next
            // round uses the balance that the final deal stored.
            SendThen(ep, ServerStateNo::kWaitBeginPlay);
            return gk::kStepServing;
        case ServerStateNo::kSendEndPlayQuit:
            // ENDPLAY sent instead of a first deal leads here, and the next request must then be
            // CLIENTEXIT.
            SendThen(ep, ServerStateNo::kWaitClientExit);
            return gk::kStepServing;
        case ServerStateNo::kWaitClientExit:
            WaitPlain(ep, gk::frame::kClientExit, gk::frame::kClientExitAnswer,
                      ServerStateNo::kSendClientExit);
            return gk::kStepServing;
        case ServerStateNo::kSendClientExit:
            SendThen(ep, ServerStateNo::kEnd);
            return gk::kStepServing;
        case ServerStateNo::kEnd:
            // The answer is out: from here on the client has left.
            Enter(ServerStateNo::kFinished);
            return gk::kStepClientLeft;
        case ServerStateNo::kFinished:
            return gk::kStepClientLeft;
        case ServerStateNo::kSendFail:
            SendFail(ep, user);
            return gk::kStepServing;
        // No case leads out of this state, so further steps keep reporting failure.
        case ServerStateNo::kFailed:
            return gk::kStepFailed;
    }
    // A number no state has (a damaged saved game): stop as failed, touching nothing else.
    Enter(ServerStateNo::kFailed);
    return gk::kStepFailed;
}

// --- Answers ---

void Server::FailWith(gk::Endpoint& ep, std::string_view reason) {
    // The answer must already have been begun, with its command set; this adds the reason and
    // changes the state.
    gk::FailWithReason(ep, reason);
    Enter(ServerStateNo::kSendFail);
}

void Server::FailWithDb(gk::Endpoint& ep, int code) {
    gk::FailWithDbError(ep, code);
    Enter(ServerStateNo::kSendFail);
}

void Server::Reject(gk::Endpoint& ep, std::string_view expected) {
    gk::RejectCommand(ep, expected);
    Enter(ServerStateNo::kSendFail);
}

// For handlers that test the request before they begin an answer: the message is begun here,
// because FailWith expects one.
void Server::RejectWithReason(gk::Endpoint& ep, std::string_view reason) {
    ep.BeginMessage();
    ep.SetReplyCommand();
    FailWith(ep, reason);
}

// When Send returns 0 the state stays, so the next step sends the same answer again instead of
// waiting for a request the client has no cause to make.
void Server::SendThen(gk::Endpoint& ep, ServerStateNo next) {
    if (ep.Send() != 0)
        Enter(next);
}

// The stake is forfeited after the failure answer has gone out, so repeated attempts do not debit
// it repeatedly. A final deal that fails before settling with 1.25 at stake costs the player 1.25;
// one that fails while reading the money back costs nothing more, as Settle has already zeroed the
// stake.
void Server::SendFail(gk::Endpoint& ep, int user) {
    if (ep.Send() == 0)
        return;
    ForfeitStake(user);
    Enter(ServerStateNo::kFailed);
}

// --- Opening and closing ---

void Server::WaitClientInit(gk::Endpoint& ep, int user) {
    if (!gk::ReadyToAnswer(ep))
        return;
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kClientInitAnswer);
    if (!gk::IsRequest(ep, gk::frame::kClientInit))
        return Reject(ep, gk::frame::kClientInit);
    double money = 0;
    const int code = env_.money.dbGetMoney(user, &money);
    if (code != gk::DB_OK)
        return FailWithDb(ep, code);
    // HandleFirstDeal compares the stake with this stored figure and does not ask the database
    // again.
    record_.balance = money;
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, gk::frame::kMoneyAmount, money);
    ep.ReleaseMessage();
    Enter(ServerStateNo::kSendClientInit);
}

void Server::WaitBeginPlay(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return;
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kBeginPlayAnswer);
    if (!gk::IsRequest(ep, gk::frame::kBeginPlay))
        return Reject(ep, gk::frame::kBeginPlay);
    // The deck has to be refilled before the first deal, which refuses any pile that is not full.
    StartRound();
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    Enter(ServerStateNo::kSendBeginPlay);
}

void Server::StartRound() {
    // Value-initialised, so the old cards, holds, stake and coin value all become zero.
    VPServerState fresh{};
    std::memcpy(fresh.gameName, record_.gameName, sizeof fresh.gameName);
    fresh.balance = record_.balance;
    // Carried over because the change of state belongs to the caller, which makes it once the
    // answer is written.
    fresh.state = record_.state;
    record_ = fresh;
    // Must follow the assignment above, which would otherwise overwrite the shuffled deck with an
    // empty one.
    record_.deck.FillShuffled(env_.random);
    if (env_.resetRecordingLogs)
        env_.resetRecordingLogs();
}

void Server::WaitPlain(gk::Endpoint& ep, std::string_view request, std::string_view reply,
                       ServerStateNo next) {
    if (!gk::ReadyToAnswer(ep))
        return;
    if (!gk::IsRequest(ep, request))
        return Reject(ep, request);
    ep.BeginMessage();
    ep.SetCommand(reply);
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    Enter(next);
}

std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env) {
    // The non-throwing new gives a null pointer when allocation fails, so the caller has to test
    // the result.
    return std::unique_ptr<gk::GameServer>(new (std::nothrow) Server(gameName, env));
}

}  // namespace vp
