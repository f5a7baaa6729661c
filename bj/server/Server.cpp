// The step function: the waiting, sending and final states, and the frame around them.
#include "bj/server/Server.h"

#include <new>

#include "bj/protocol/Texts.h"
#include "bj/server/RecordCheck.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/server/DbCodes.h"

namespace bj {

namespace {

// Handling and sending states follow each other within one step; a step passes through
// at most a handful of them before it has to wait for the peer.
constexpr int kMaxStatesPerStep = 8;

}  // namespace

// The game name and the state both live in the record, so a saved image carries everything that
// the next step starts from.
Server::Server(std::string_view gameName, gk::ServerEnv& env) : env_(env) {
    gk::InitGameName(record_.gameName, gameName, env_);
    SetState(ServerStateNo::kWaitClientInit);
}

std::string_view Server::GameId() const {
    // A loaded record's name need not be terminated.
    const std::string_view field(record_.gameName, sizeof record_.gameName);
    return field.substr(0, field.find('\0'));
}

// The span is a writable view of the live record, not a copy: bytes written through it change the
// game at once, and it is valid only as long as this server. The record has to remain plain data,
// since a pointer in it would mean nothing after loading.
std::span<std::uint8_t> Server::RecordImage() {
    return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&record_), sizeof record_);
}

std::string_view Server::DataKey() const {
    return txt::kDataKey;
}

std::string_view Server::RecordFault(std::span<const std::uint8_t> image, int user) {
    // The qualified name is needed because this member function hides the free function of the
    // same name, which makes the actual checks.
    return gk::LimitedRecordFault<BJServerState>(image, env_.money, user, txt::kMinBetLimit,
                                                 txt::kMaxBetLimit, bj::RecordFault);
}

// Runs states until one leaves the state number unchanged, which means it waits for a request or
// for sending. A first deal passes from waiting to handling to sending to waiting for the player
// in one step. If the limit of passes is reached, the record holds the state and the next step
// goes on from there.
int Server::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    int result = gk::kStepServing;
    for (int i = 0; i < kMaxStatesPerStep; ++i) {
        const std::int32_t before = record_.state;
        result = RunState(ep, user);
        // The result is tested as well, because a final state has to reach the caller even when it
        // has just changed the state number.
        if (result != gk::kStepServing || record_.state == before)
            break;
    }
    return result;
}

// Runs exactly one state. Waiting states take a request and handling states fill the answer, while
// sending states transmit it and name the next wait.
int Server::RunState(gk::Endpoint& ep, int user) {
    switch (static_cast<ServerStateNo>(record_.state)) {
        case ServerStateNo::kWaitClientInit:
            // The two opening waits name their answer before they look at the request,
            // so a refusal there carries two `command` tags.
            if (Accept(ep, gk::frame::kClientInit, gk::frame::kClientInitAnswer,
                       AnswerName::kFirst))
                HandleClientInit(ep, user);
            break;
        case ServerStateNo::kSendClientInit:
            SendThen(ep, ServerStateNo::kWaitBeginPlay);
            break;
        case ServerStateNo::kWaitBeginPlay:
            if (Accept(ep, gk::frame::kBeginPlay, gk::frame::kBeginPlayAnswer, AnswerName::kFirst))
                HandleBeginPlay(ep, user);
            break;
        case ServerStateNo::kSendBeginPlay:
            SendThen(ep, ServerStateNo::kWaitFirstDeal);
            break;
        case ServerStateNo::kWaitFirstDeal:
            WaitFirstDeal(ep);
            break;
        case ServerStateNo::kHandleFirstDeal:
            HandleFirstDeal(ep, user);
            break;
        // These answers all leave a hand in play, so they share the way back to the player's next
        // action.
        case ServerStateNo::kSendFirstDeal:
        case ServerStateNo::kSendHit:
        case ServerStateNo::kSendNextHand:
        case ServerStateNo::kSendDouble:
        case ServerStateNo::kSendSplit:
            SendThen(ep, ServerStateNo::kWaitPlayerAction);
            break;
        case ServerStateNo::kWaitPlayerAction:
            WaitPlayerAction(ep);
            break;
        case ServerStateNo::kHandleStand:
            HandleStand(ep);
            break;
        case ServerStateNo::kHandleDouble:
            HandleDouble(ep, user);
            break;
        case ServerStateNo::kHandleHit:
            HandleHit(ep);
            break;
        case ServerStateNo::kHandleSplit:
            HandleSplit(ep, user);
            break;
        case ServerStateNo::kSendHandsDone:
            SendThen(ep, ServerStateNo::kWaitInsurance);
            break;
        // This is the only way to the dealer's cards: the client sends the insurance request even
        // when it wants none, with both flags saying so.
        case ServerStateNo::kWaitInsurance:
            if (Accept(ep, txt::kInsurance, txt::kInsuranceAnswer))
                HandleInsurance(ep, user);
            break;
        case ServerStateNo::kSendInsurance:
            SendThen(ep, ServerStateNo::kWaitDealerCards);
            break;
        case ServerStateNo::kWaitDealerCards:
            if (Accept(ep, txt::kWantDealerCards, txt::kWantDealerCardsAnswer))
                HandleDealerCards(ep, user);
            break;
        case ServerStateNo::kSendDealerCards:
            SendThen(ep, ServerStateNo::kWaitEndPlay);
            break;
        case ServerStateNo::kWaitEndPlay:
            if (Accept(ep, gk::frame::kEndPlay, gk::frame::kEndPlayAnswer))
                AnswerOk(ep, ServerStateNo::kSendEndPlay);
            break;
        // After a finished round the server waits for a new one. A client that wants to leave
        // begins that round and ends it before the first deal.
        case ServerStateNo::kSendEndPlay:
            SendThen(ep, ServerStateNo::kWaitBeginPlay);
            break;
        // Reached only from WaitFirstDeal, before a bet is taken, so leaving this way costs
        // nothing.
        case ServerStateNo::kSendEndPlayQuit:
            SendThen(ep, ServerStateNo::kWaitClientExit);
            break;
        case ServerStateNo::kWaitClientExit:
            if (Accept(ep, gk::frame::kClientExit, gk::frame::kClientExitAnswer))
                AnswerOk(ep, ServerStateNo::kSendClientExit);
            break;
        case ServerStateNo::kSendClientExit:
            SendThen(ep, ServerStateNo::kClientExitSent);
            break;
        // The exit answer is out by now. The caller learns that the client left, and later steps
        // repeat that result from kEnded.
        case ServerStateNo::kClientExitSent:
            SetState(ServerStateNo::kEnded);
            return gk::kStepClientLeft;
        case ServerStateNo::kSendFail:
            SendFail(ep, user);
            break;
        case ServerStateNo::kEnded:
            return gk::kStepClientLeft;
        case ServerStateNo::kFailed:
            return gk::kStepFailed;
        default:
            WaitUnknown(ep);
            break;
    }
    return gk::kStepServing;
}

// If sending does not succeed the state stays as it is, which ends the step, and the next step
// tries the same answer again.
void Server::SendThen(gk::Endpoint& ep, ServerStateNo next) {
    if (ep.Send() == 1)
        SetState(next);
}

void Server::SendFail(gk::Endpoint& ep, int user) {
    // The forfeit waits until the refusal is sent, so repeated attempts to send do not charge the
    // player repeatedly.
    if (ep.Send() != 1)
        return;
    ForfeitStake(user);
    SetState(ServerStateNo::kFailed);
}

// Only a positive stake is taken: a damaged saved game holding a negative one would
// otherwise pay the player for abandoning the round.
void Server::ForfeitStake(int user) {
    // Covers all four slots a round can reserve. Clearing each one means that a second call would
    // take nothing.
    for (double* stake :
         {&record_.stake1, &record_.stake2, &record_.insurance1, &record_.insurance2}) {
        if (*stake > 0)
            env_.money.dbSubtractMoney(user, *stake);
        *stake = 0;
    }
}

// Only prepares the refusal and sets the state; the forfeit follows in SendFail. The message is
// released here, so a caller must return at once and write nothing more to the answer.
void Server::Fail(gk::Endpoint& ep, std::string_view reason) {
    gk::FailWithReason(ep, reason);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendFail);
}

void Server::FailDb(gk::Endpoint& ep, int code) {
    gk::FailWithDbError(ep, code);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendFail);
}

// Used when the request is not the one expected; the refusal names the expected command and ends
// the game like Fail does.
void Server::Reject(gk::Endpoint& ep, std::string_view expected) {
    gk::RejectCommand(ep, expected);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendFail);
}

// True means that the expected request is open and the answer named, so the caller must complete
// and release it. False means either that there is nothing to answer yet, with the state
// unchanged, or that the request was refused and the state is now kSendFail.
bool Server::Accept(gk::Endpoint& ep, std::string_view request, std::string_view answer,
                    AnswerName name) {
    if (!gk::ReadyToAnswer(ep))
        return false;
    ep.BeginMessage();
    if (name == AnswerName::kFirst)
        ep.SetCommand(answer);
    if (!gk::IsRequest(ep, request)) {
        Reject(ep, request);
        return false;
    }
    if (name == AnswerName::kOnMatch)
        ep.SetCommand(answer);
    return true;
}

// For requests whose answer carries no data beyond "ok".
void Server::AnswerOk(gk::Endpoint& ep, ServerStateNo next) {
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    SetState(next);
}

void Server::WaitFirstDeal(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return;
    ep.BeginMessage();
    if (gk::IsRequest(ep, gk::frame::kFirstDeal)) {
        SetState(ServerStateNo::kHandleFirstDeal);  // the same message is dealt from there
        return;
    }
    // Before the first deal the client may still leave the round; nothing has been staked at this
    // point.
    if (gk::IsRequest(ep, gk::frame::kEndPlay)) {
        ep.SetCommand(gk::frame::kEndPlayAnswer);
        AnswerOk(ep, ServerStateNo::kSendEndPlayQuit);
        return;
    }
    // Neither request matched, so no fixed answer name applies before the refusal is written.
    ep.SetReplyCommand();
    Fail(ep, gk::frame::kExpectedFirstDeal);
}

void Server::WaitPlayerAction(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return;
    ep.BeginMessage();
    // Split aces get one card each and may only stand.
    const bool locked = record_.splitAcesLock != 0;
    // With the lock set, the tests for hit, split and double are all skipped, so such a request
    // ends in the last branch as an unexpected action.
    if (!locked && gk::IsRequest(ep, txt::kPlayerHit)) {
        if (record_.doubleState == kDoubleCardTaken) {
            ep.SetCommand(txt::kPlayerHitAnswer);
            return Fail(ep, txt::kHitAfterDoubleHit);
        }
        // The extra card is marked as taken before HandleHit deals it, so a further hit on this
        // hand meets the check above.
        if (record_.doubleState == kDoubleCardDue)
            record_.doubleState = kDoubleCardTaken;
        // The message stays open: the handling state runs in the next pass of the same step and
        // writes the answer into it.
        SetState(ServerStateNo::kHandleHit);
    } else if (gk::IsRequest(ep, txt::kPlayerStand)) {
        // A doubled hand owes one hit. Once that is taken and the hand is not bust, standing is
        // the only action left.
        if (record_.doubleState == kDoubleCardDue) {
            ep.SetCommand(txt::kPlayerStandAnswer);
            return Fail(ep, txt::kMustHitAfterDouble);
        }
        SetState(ServerStateNo::kHandleStand);
    } else if (!locked && gk::IsRequest(ep, txt::kSplit)) {
        // A hand from a split cannot be split again, and neither can a doubled one. The double is
        // named as the reason if both apply.
        if (record_.doubleState != kNoDouble || record_.splitState != kNoSplit) {
            ep.SetCommand(txt::kSplitAnswer);
            return Fail(
                ep, record_.doubleState != kNoDouble ? txt::kSplitInDouble : txt::kSplitOnlyOnce);
        }
        SetState(ServerStateNo::kHandleSplit);
    } else if (!locked && gk::IsRequest(ep, txt::kDouble)) {
        // FinishHand resets the mark between split hands, so each of them can be doubled once.
        if (record_.doubleState != kNoDouble) {
            ep.SetCommand(txt::kDoubleAnswer);
            return Fail(ep, txt::kInvalidDouble);
        }
        SetState(ServerStateNo::kHandleDouble);
    } else {
        ep.SetReplyCommand();
        Fail(ep, txt::kExpectedPlayerAction);
    }
}

// A state number that is none of ours (a damaged saved game): the next request is refused
// and the server fails like after any refusal.
void Server::WaitUnknown(gk::Endpoint& ep) {
    // Nothing happens until a request arrives, so the unknown number stays in the record until
    // then.
    if (!gk::ReadyToAnswer(ep))
        return;
    ep.BeginMessage();
    ep.SetReplyCommand();
    Fail(ep, txt::kUnknownState);
}

std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env) {
    // With the non-throwing new, a failed allocation gives the caller an empty pointer, which it
    // has to check for.
    return std::unique_ptr<gk::GameServer>(new (std::nothrow) Server(gameName, env));
}

}  // namespace bj
