#include "VP/server/Server.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "VP/rules/PayTable.h"
#include "VP/server/Texts.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/DbCodes.h"

namespace vp {

namespace {

// A waiting state acts once an answer can be composed and a request has arrived.
bool Ready(gk::Endpoint& ep) {
    return ep.CanSend() != 0 && ep.HasMessage() != 0;
}

bool IsCoinValue(double value) {
    return value == 0.25 || value == 1.0 || value == 5.0;
}

}  // namespace

Server::Server(std::string_view gameName, gk::ServerEnv& env) : env_(env) {
    gk::InitGameName(record_.gameName, gameName, env);
    Enter(StateNo::kWaitClientInit);
}

std::string_view Server::GameId() const {
    const char* begin = record_.gameName;
    const char* end = std::find(begin, begin + sizeof record_.gameName, '\0');
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view Server::DataKey() const {
    return text::kDataKey;
}

std::span<std::uint8_t> Server::RecordImage() {
    return {reinterpret_cast<std::uint8_t*>(&record_), sizeof record_};
}

void Server::ForfeitStake(int user) {
    if (record_.stake > 0)
        static_cast<void>(env_.money.dbSubtractMoney(user, record_.stake));
    record_.stake = 0;
}

int Server::ServerStep(gk::Endpoint& ep, int user) {
    ep.RetryWake();
    switch (static_cast<StateNo>(record_.state)) {
        case StateNo::kWaitClientInit:
            WaitClientInit(ep, user);
            return gk::kStepServing;
        case StateNo::kSendClientInit:
            SendThen(ep, StateNo::kWaitBeginPlay);
            return gk::kStepServing;
        case StateNo::kWaitBeginPlay:
            WaitBeginPlay(ep);
            return gk::kStepServing;
        case StateNo::kSendBeginPlay:
            SendThen(ep, StateNo::kWaitFirstDeal);
            return gk::kStepServing;
        case StateNo::kWaitFirstDeal:
            WaitFirstDeal(ep);
            return gk::kStepServing;
        case StateNo::kHandleFirstDeal:
            HandleFirstDeal(ep);
            return gk::kStepServing;
        case StateNo::kSendFirstDeal:
            SendThen(ep, StateNo::kWaitFinalDeal);
            return gk::kStepServing;
        case StateNo::kWaitFinalDeal:
            WaitFinalDeal(ep);
            return gk::kStepServing;
        case StateNo::kHandleFinalDeal:
            HandleFinalDeal(ep, user);
            return gk::kStepServing;
        case StateNo::kSendFinalDeal:
            SendThen(ep, StateNo::kWaitEndPlay);
            return gk::kStepServing;
        case StateNo::kWaitEndPlay:
            WaitPlain(ep, text::kEndPlay, text::kEndPlayAnswer, StateNo::kSendEndPlay);
            return gk::kStepServing;
        case StateNo::kSendEndPlay:
            SendThen(ep, StateNo::kWaitBeginPlay);
            return gk::kStepServing;
        case StateNo::kSendEndPlayQuit:
            SendThen(ep, StateNo::kWaitClientExit);
            return gk::kStepServing;
        case StateNo::kWaitClientExit:
            WaitPlain(ep, text::kClientExit, text::kClientExitAnswer, StateNo::kSendClientExit);
            return gk::kStepServing;
        case StateNo::kSendClientExit:
            SendThen(ep, StateNo::kEnd);
            return gk::kStepServing;
        case StateNo::kEnd:
            // The answer is out: from here on the client has left.
            Enter(StateNo::kFinished);
            return gk::kStepClientLeft;
        case StateNo::kFinished:
            return gk::kStepClientLeft;
        case StateNo::kSendFail:
            SendFail(ep, user);
            return gk::kStepServing;
        case StateNo::kFailed:
            return gk::kStepFailed;
    }
    // A number no state has (a damaged saved game): stop as failed, touching nothing else.
    Enter(StateNo::kFailed);
    return gk::kStepFailed;
}

// --- Answers ---

void Server::FailWith(gk::Endpoint& ep, std::string_view reason) {
    gk::FailWithReason(ep, reason);
    Enter(StateNo::kSendFail);
}

void Server::FailWithDb(gk::Endpoint& ep, int code) {
    gk::FailWithDbError(ep, code);
    Enter(StateNo::kSendFail);
}

void Server::Reject(gk::Endpoint& ep, std::string_view expected) {
    gk::RejectCommand(ep, expected);
    Enter(StateNo::kSendFail);
}

void Server::RejectWithReason(gk::Endpoint& ep, std::string_view reason) {
    ep.BeginMessage();
    ep.SetReplyCommand();
    FailWith(ep, reason);
}

void Server::SendThen(gk::Endpoint& ep, StateNo next) {
    if (ep.Send() != 0)
        Enter(next);
}

void Server::SendFail(gk::Endpoint& ep, int user) {
    if (ep.Send() == 0)
        return;
    ForfeitStake(user);
    Enter(StateNo::kFailed);
}

// --- Opening and closing ---

void Server::WaitClientInit(gk::Endpoint& ep, int user) {
    if (!Ready(ep))
        return;
    ep.BeginMessage();
    ep.SetCommand(text::kClientInitAnswer);
    ep.Rewind();
    if (ep.IsCommand(text::kClientInit) == 0)
        return Reject(ep, text::kClientInit);
    double money = 0;
    const int code = env_.money.dbGetMoney(user, &money);
    if (code != gk::DB_OK)
        return FailWithDb(ep, code);
    record_.balance = money;
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, text::kMoneyAmount, money);
    ep.ReleaseMessage();
    Enter(StateNo::kSendClientInit);
}

void Server::WaitBeginPlay(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    ep.BeginMessage();
    ep.SetCommand(text::kBeginPlayAnswer);
    ep.Rewind();
    if (ep.IsCommand(text::kBeginPlay) == 0)
        return Reject(ep, text::kBeginPlay);
    StartRound();
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    Enter(StateNo::kSendBeginPlay);
}

void Server::StartRound() {
    VPServerState fresh{};
    std::memcpy(fresh.gameName, record_.gameName, sizeof fresh.gameName);
    fresh.balance = record_.balance;
    fresh.state = record_.state;
    record_ = fresh;
    record_.deck.FillShuffled(env_.random);
    if (env_.resetRecordingLogs)
        env_.resetRecordingLogs();
}

void Server::WaitPlain(gk::Endpoint& ep, std::string_view request, std::string_view reply,
                       StateNo next) {
    if (!Ready(ep))
        return;
    ep.Rewind();
    if (ep.IsCommand(request) == 0)
        return Reject(ep, request);
    ep.BeginMessage();
    ep.SetCommand(reply);
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    Enter(next);
}

// --- The deals ---

void Server::WaitFirstDeal(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    ep.Rewind();
    if (ep.IsCommand(text::kFirstDeal) != 0)
        return Enter(StateNo::kHandleFirstDeal);  // handled next step, the message kept
    ep.Rewind();
    if (ep.IsCommand(text::kEndPlay) == 0)
        return RejectWithReason(ep, text::kExpectedFirstDealOrEndPlay);
    // The player leaves between rounds.
    ep.BeginMessage();
    ep.SetCommand(text::kEndPlayAnswer);
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    Enter(StateNo::kSendEndPlayQuit);
}

void Server::HandleFirstDeal(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    // Checked again: a restored record may stand here with any message held.
    ep.Rewind();
    if (ep.IsCommand(text::kFirstDeal) == 0)
        return RejectWithReason(ep, text::kExpectedFirstDealOrEndPlay);
    ep.BeginMessage();
    ep.SetCommand(text::kFirstDealAnswer);
    // The read position is the command tag: "BET", then "COINVALUE", come after it.
    if (ep.FindNext(text::kBet) == 0)
        return FailWith(ep, text::kCantFindBetTag);
    double bet = 0;
    if (!gk::ReadMoneyValue(ep, &bet))
        return FailWith(ep, text::kCantGetBetData);
    // Written so that a bet that is not a number fails too.
    if (!(bet >= kMinCoins && bet <= kMaxCoins))
        return FailWith(ep, text::kInvalidBetAmount);
    if (ep.FindNext(text::kCoinValue) == 0)
        return FailWith(ep, text::kCantGetCoinValue);
    double coinValue = 0;
    if (!gk::ReadMoneyValue(ep, &coinValue))
        return FailWith(ep, text::kCantGetCoinValueData);
    if (!IsCoinValue(coinValue))
        return FailWith(ep, text::kInvalidCoinValue);
    const double stake = coinValue * bet;
    if (!(stake <= record_.balance))
        return FailWith(ep, text::kInvalidBetAmount);
    if (record_.deck.count != gk::kPileCapacity)
        return FailWith(ep, text::kFirstDealCardCount);
    for (HandSlot& slot : record_.hand) {
        int suit = 0;
        int value = 0;
        if (record_.deck.TakeCard(&suit, &value) == 0)
            return FailWith(ep, text::kCouldntTakeCard);
        slot = HandSlot{gk::Card{suit, value}, 0};
    }
    // Only a hand actually dealt puts a stake at risk.
    record_.stake = stake;
    record_.coinValue = coinValue;
    const int code = EvaluateSlots();
    gk::ReplyOk(ep);
    gk::AddLongTag(ep, text::kWonNr, code);
    WriteHand(ep);
    ep.ReleaseMessage();
    Enter(StateNo::kSendFirstDeal);
}

void Server::WaitFinalDeal(gk::Endpoint& ep) {
    if (!Ready(ep))
        return;
    ep.Rewind();
    if (ep.IsCommand(text::kFinalDeal) == 0)
        return RejectWithReason(ep, text::kExpectedFinalDeal);
    Enter(StateNo::kHandleFinalDeal);  // handled next step, the message kept
}

void Server::HandleFinalDeal(gk::Endpoint& ep, int user) {
    if (!Ready(ep))
        return;
    ep.Rewind();
    if (ep.IsCommand(text::kFinalDeal) == 0)
        return RejectWithReason(ep, text::kExpectedFinalDeal);
    ep.BeginMessage();
    ep.SetCommand(text::kFinalDealAnswer);
    for (int i = 0; i < kHandSize; ++i) {
        const int held = ep.GetYesNo(text::kHoldTags[i]);
        if (held < 0)
            return FailWith(ep, text::kCantFindHoldTag[i]);
        record_.hand[i].hold = held;
    }
    const double coinValue = record_.coinValue;
    const double stake = record_.stake;
    if (!(coinValue <= stake && stake <= kMaxCoins * coinValue))
        return FailWith(ep, text::kFinalDealMoneyInvalid);
    // The whole part picks the pay-table row; a loaded record may hold a zero coin value.
    const double coins = stake / coinValue;
    if (!(coins >= kMinCoins && coins < kMaxCoins + 1))
        return FailWith(ep, text::kFinalDealMoneyInvalid);
    if (record_.deck.count != gk::kPileCapacity - kHandSize)
        return FailWith(ep, text::kFinalDealCardCount);
    for (HandSlot& slot : record_.hand) {
        if (slot.hold != 0)
            continue;
        int suit = 0;
        int value = 0;
        if (record_.deck.TakeCard(&suit, &value) == 0)
            return FailWith(ep, text::kCouldntTakeCard);
        slot.card = gk::Card{suit, value};
    }
    const int code = EvaluateSlots();
    const double won = coinValue * PayTableEntry(static_cast<int>(coins), code);
    // The answer is written only once the money has moved and been read back, so a
    // failing money operation never follows an "ok" already in the answer.
    const int settled = Settle(won, user);
    if (settled != gk::DB_OK)
        return FailWithDb(ep, settled);
    double money = 0;
    const int read = env_.money.dbGetMoney(user, &money);
    if (read != gk::DB_OK)
        return FailWithDb(ep, read);
    record_.balance = money;
    gk::ReplyOk(ep);
    WriteHand(ep);
    gk::AddLongTag(ep, text::kWonNr, code);
    gk::AddMoneyTag(ep, text::kMoneyWon, won);
    gk::AddMoneyTag(ep, text::kMoneyLeft, money);
    ep.ReleaseMessage();
    Enter(StateNo::kSendFinalDeal);
}

int Server::Settle(double won, int user) {
    const double difference = won - record_.stake;
    int code = gk::DB_OK;
    if (difference < 0)
        code = env_.money.dbSubtractMoney(user, -difference);
    else if (difference > 0)
        code = env_.money.dbAddMoney(user, difference);
    if (code == gk::DB_OK)
        record_.stake = 0;  // settled
    return code;
}

int Server::EvaluateSlots() {
    Hand hand;
    for (int i = 0; i < kHandSize; ++i) hand[i] = record_.hand[i].card;
    const std::array<int, kHandSize> order = AscendingOrder(hand);
    std::copy(order.begin(), order.end(), record_.evalOrder);
    return EvaluateHand(hand, order);
}

void Server::WriteHand(gk::Endpoint& ep) const {
    for (int i = 0; i < kHandSize; ++i)
        gk::AddCardTags(ep, text::kCardTags[i], record_.hand[i].card);
}

std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env) {
    return std::unique_ptr<gk::GameServer>(new (std::nothrow) Server(gameName, env));
}

}  // namespace vp
