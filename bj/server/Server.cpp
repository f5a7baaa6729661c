// The step function: the waiting, sending and final states, and the frame around them.
#include "bj/server/Server.h"

#include <new>

#include "bj/protocol/Texts.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/DbCodes.h"

namespace bj {

namespace {

// Handling and sending states follow each other within one step; a step passes through
// at most a handful of them before it has to wait for the peer.
constexpr int kMaxStatesPerStep = 8;

// A waiting state acts only when it can answer and a request is there.
bool Ready(gk::Endpoint& ep) {
    return ep.CanSend() != 0 && ep.HasMessage() != 0;
}

bool Is(gk::Endpoint& ep, std::string_view command) {
    ep.Rewind();
    return ep.IsCommand(command) != 0;
}

}  // namespace

Server::Server(std::string_view gameName, gk::ServerEnv& env) : env_(env) {
    gk::InitGameName(record_.gameName, gameName, env_);
    SetState(ServerState::kWaitClientInit);
}

std::string_view Server::GameId() const {
    // A loaded record's name need not be terminated.
    const std::string_view field(record_.gameName, sizeof record_.gameName);
    return field.substr(0, field.find('\0'));
}

std::span<std::uint8_t> Server::RecordImage() {
    return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&record_), sizeof record_);
}

std::string_view Server::DataKey() const {
    return txt::kDataKey;
}

int Server::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    int result = gk::kStepServing;
    for (int i = 0; i < kMaxStatesPerStep; ++i) {
        const std::int32_t before = record_.state;
        result = RunState(ep, user);
        if (result != gk::kStepServing || record_.state == before)
            break;
    }
    return result;
}

int Server::RunState(gk::Endpoint& ep, int user) {
    switch (static_cast<ServerState>(record_.state)) {
        case ServerState::kWaitClientInit:
            // The two opening waits name their answer before they look at the request,
            // so a refusal there carries two `command` tags.
            if (Accept(ep, txt::kClientInit, txt::kClientInitAnswer, AnswerName::kFirst))
                HandleClientInit(ep, user);
            break;
        case ServerState::kSendClientInit:
            SendThen(ep, ServerState::kWaitBeginPlay);
            break;
        case ServerState::kWaitBeginPlay:
            if (Accept(ep, txt::kBeginPlay, txt::kBeginPlayAnswer, AnswerName::kFirst))
                HandleBeginPlay(ep, user);
            break;
        case ServerState::kSendBeginPlay:
            SendThen(ep, ServerState::kWaitFirstDeal);
            break;
        case ServerState::kWaitFirstDeal:
            WaitFirstDeal(ep);
            break;
        case ServerState::kHandleFirstDeal:
            HandleFirstDeal(ep, user);
            break;
        case ServerState::kSendFirstDeal:
        case ServerState::kSendHit:
        case ServerState::kSendNextHand:
        case ServerState::kSendDouble:
        case ServerState::kSendSplit:
            SendThen(ep, ServerState::kWaitPlayerAction);
            break;
        case ServerState::kWaitPlayerAction:
            WaitPlayerAction(ep);
            break;
        case ServerState::kHandleStand:
            HandleStand(ep);
            break;
        case ServerState::kHandleDouble:
            HandleDouble(ep, user);
            break;
        case ServerState::kHandleHit:
            HandleHit(ep);
            break;
        case ServerState::kHandleSplit:
            HandleSplit(ep, user);
            break;
        case ServerState::kSendHandsDone:
            SendThen(ep, ServerState::kWaitInsurance);
            break;
        case ServerState::kWaitInsurance:
            if (Accept(ep, txt::kInsurance, txt::kInsuranceAnswer))
                HandleInsurance(ep, user);
            break;
        case ServerState::kSendInsurance:
            SendThen(ep, ServerState::kWaitDealerCards);
            break;
        case ServerState::kWaitDealerCards:
            if (Accept(ep, txt::kWantDealerCards, txt::kWantDealerCardsAnswer))
                HandleDealerCards(ep, user);
            break;
        case ServerState::kSendDealerCards:
            SendThen(ep, ServerState::kWaitEndPlay);
            break;
        case ServerState::kWaitEndPlay:
            if (Accept(ep, txt::kEndPlay, txt::kEndPlayAnswer))
                AnswerOk(ep, ServerState::kSendEndPlay);
            break;
        case ServerState::kSendEndPlay:
            SendThen(ep, ServerState::kWaitBeginPlay);
            break;
        case ServerState::kSendEndPlayQuit:
            SendThen(ep, ServerState::kWaitClientExit);
            break;
        case ServerState::kWaitClientExit:
            if (Accept(ep, txt::kClientExit, txt::kClientExitAnswer))
                AnswerOk(ep, ServerState::kSendClientExit);
            break;
        case ServerState::kSendClientExit:
            SendThen(ep, ServerState::kClientExitSent);
            break;
        case ServerState::kClientExitSent:
            SetState(ServerState::kEnded);
            return gk::kStepClientLeft;
        case ServerState::kSendFail:
            SendFail(ep, user);
            break;
        case ServerState::kEnded:
            return gk::kStepClientLeft;
        case ServerState::kFailed:
            return gk::kStepFailed;
        default:
            WaitUnknown(ep);
            break;
    }
    return gk::kStepServing;
}

void Server::SendThen(gk::Endpoint& ep, ServerState next) {
    if (ep.Send() == 1)
        SetState(next);
}

void Server::SendFail(gk::Endpoint& ep, int user) {
    if (ep.Send() != 1)
        return;
    ForfeitStake(user);
    SetState(ServerState::kFailed);
}

// Only a positive stake is taken: a damaged saved game holding a negative one would
// otherwise pay the player for abandoning the round.
void Server::ForfeitStake(int user) {
    for (double* stake :
         {&record_.stake1, &record_.stake2, &record_.insurance1, &record_.insurance2}) {
        if (*stake > 0)
            env_.money.dbSubtractMoney(user, *stake);
        *stake = 0;
    }
}

void Server::Fail(gk::Endpoint& ep, std::string_view reason) {
    gk::FailWithReason(ep, reason);
    ep.ReleaseMessage();
    SetState(ServerState::kSendFail);
}

void Server::FailDb(gk::Endpoint& ep, int code) {
    gk::FailWithDbError(ep, code);
    ep.ReleaseMessage();
    SetState(ServerState::kSendFail);
}

void Server::Reject(gk::Endpoint& ep, std::string_view expected) {
    gk::RejectCommand(ep, expected);
    ep.ReleaseMessage();
    SetState(ServerState::kSendFail);
}

bool Server::Accept(gk::Endpoint& ep, std::string_view request, std::string_view answer,
                    AnswerName name) {
    if (!Ready(ep))
        return false;
    ep.BeginMessage();
    if (name == AnswerName::kFirst)
        ep.SetCommand(answer);
    if (!Is(ep, request)) {
        Reject(ep, request);
        return false;
    }
    if (name == AnswerName::kOnMatch)
        ep.SetCommand(answer);
    return true;
}

void Server::AnswerOk(gk::Endpoint& ep, ServerState next) {
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    SetState(next);
}

void Server::WaitFirstDeal(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    ep.BeginMessage();
    if (Is(ep, txt::kFirstDeal)) {
        SetState(ServerState::kHandleFirstDeal);  // the same message is dealt from there
        return;
    }
    if (Is(ep, txt::kEndPlay)) {
        ep.SetCommand(txt::kEndPlayAnswer);
        AnswerOk(ep, ServerState::kSendEndPlayQuit);
        return;
    }
    ep.SetReplyCommand();
    Fail(ep, txt::kExpectedFirstDeal);
}

void Server::WaitPlayerAction(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    ep.BeginMessage();
    // Split aces get one card each and may only stand.
    const bool locked = record_.splitAcesLock != 0;
    if (!locked && Is(ep, txt::kPlayerHit)) {
        if (record_.doubleState == kDoubleCardTaken) {
            ep.SetCommand(txt::kPlayerHitAnswer);
            return Fail(ep, txt::kHitAfterDoubleHit);
        }
        if (record_.doubleState == kDoubleCardDue)
            record_.doubleState = kDoubleCardTaken;
        SetState(ServerState::kHandleHit);
    } else if (Is(ep, txt::kPlayerStand)) {
        if (record_.doubleState == kDoubleCardDue) {
            ep.SetCommand(txt::kPlayerStandAnswer);
            return Fail(ep, txt::kMustHitAfterDouble);
        }
        SetState(ServerState::kHandleStand);
    } else if (!locked && Is(ep, txt::kSplit)) {
        if (record_.doubleState != kNoDouble || record_.splitState != kNoSplit) {
            ep.SetCommand(txt::kSplitAnswer);
            return Fail(
                ep, record_.doubleState != kNoDouble ? txt::kSplitInDouble : txt::kSplitOnlyOnce);
        }
        SetState(ServerState::kHandleSplit);
    } else if (!locked && Is(ep, txt::kDouble)) {
        if (record_.doubleState != kNoDouble) {
            ep.SetCommand(txt::kDoubleAnswer);
            return Fail(ep, txt::kInvalidDouble);
        }
        SetState(ServerState::kHandleDouble);
    } else {
        ep.SetReplyCommand();
        Fail(ep, txt::kExpectedPlayerAction);
    }
}

// A state number that is none of ours (a damaged saved game): the next request is refused
// and the server fails like after any refusal.
void Server::WaitUnknown(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    ep.BeginMessage();
    ep.SetReplyCommand();
    Fail(ep, txt::kUnknownState);
}

std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env) {
    return std::unique_ptr<gk::GameServer>(new (std::nothrow) Server(gameName, env));
}

}  // namespace bj
