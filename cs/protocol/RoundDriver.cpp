/*
 * Plays whole rounds against the server without a window. Commands share one path: Begin composes
 * the request, Exchange steps the server until the wanted answer is held, the readers take values
 * from it, and Done ends the exchange. Open comes first and learns the ante limits, PlayRound may
 * then be repeated, and Close comes last. A failure leaves its text in lastError_ and surfaces as
 * nullopt or false.
 */
#include "cs/protocol/RoundDriver.h"

#include <algorithm>

#include "cs/protocol/Texts.h"
#include "cs/rules/CardNumber.h"
#include "cs/rules/Payout.h"
#include "cs/server/NumberList.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"

namespace cs {

namespace {

// A request is taken at once unless the server still holds one; an answer takes at most
// three steps. The bound only stops a broken server from hanging the caller.
constexpr int kMaxSteps = 16;

bool AllCardNumbers(const int* cards, int count) {
    for (int i = 0; i < count; ++i) {
        if (!IsCardNumber(cards[i]))
            return false;
    }
    return true;
}

}  // namespace

RoundDriver::RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                         int user)
    : server_(server),
      client_(client),
      serverEndpoint_(serverEndpoint),
      user_(user),
      exchange_(client, gk::Exchange::Reason::kErrorOfRefused) {}

bool RoundDriver::Fail(std::string_view answerCommand, std::string_view what) {
    exchange_.Fail({answerCommand, ": ", what});
    return Failed();
}

// Common end of a failed exchange: the text is copied before Done closes the exchange. The
// constant false lets callers write a step followed by "|| Failed()".
bool RoundDriver::Failed() {
    lastError_ = exchange_.failure();
    exchange_.Done();
    return false;
}

bool RoundDriver::Begin(std::string_view command) {
    // No exchange has begun when this fails, so the text is written here directly and Done is not
    // called, unlike in Failed.
    if (!exchange_.Begin(command)) {
        lastError_.assign(command).append(": the client endpoint still holds an unsent request");
        return false;
    }
    return true;
}

bool RoundDriver::Exchange(std::string_view answerCommand) {
    const gk::Waiting waiting{kMaxSteps,
                              {answerCommand, ": the server does not take the request"},
                              {answerCommand, ": no answer from the server"}};
    // The callback lets the wait drive the server itself, one step at a time, so request and
    // answer pass without a second thread.
    return exchange_.Await([this] { return server_.ServerStep(serverEndpoint_, user_); }, waiting,
                           {answerCommand,
                            {answerCommand, ": Invalid answerstring"},
                            {answerCommand, ": Answer != ok"}}) ||
           Failed();
}

bool RoundDriver::FindTag(std::string_view answerCommand, std::string_view tag) {
    return exchange_.Find(tag, {answerCommand, ": Can't find tag ", tag}) || Failed();
}

bool RoundDriver::ReadAmount(std::string_view answerCommand, std::string_view tag, double* amount) {
    return exchange_.ReadMoney(tag, amount, {answerCommand, ": Can't find tag ", tag},
                               {answerCommand, ": Can't get ", tag}) ||
           Failed();
}

bool RoundDriver::Simple(std::string_view command, std::string_view answerCommand) {
    return Begin(command) && Exchange(answerCommand) && exchange_.Done();
}

// Fills slots 0 to 5: the player's five cards, then the dealer's open card. FindTag must come
// first, because CurrentValue reads the tag it found.
bool RoundDriver::ReadFirstCards() {
    if (!FindTag(gk::frame::kFirstDealAnswer, txt::kFirstCards))
        return false;
    int* c = cards_.data();
    if (!ScanNumberList(client_.CurrentValue()->c_str(), c, 6) || !AllCardNumbers(c, 6))
        return Fail(gk::frame::kFirstDealAnswer, "FIRSTCARDS are not six card numbers");
    std::fill(cards_.begin() + 6, cards_.end(), -1);  // not shown unless the player bets
    return true;
}

// The value holds four dealer cards, the result code and the balance, in that order. The cards go
// to slots 6 to 9, behind the open card in slot 5. Both cards_ and *result change only after all
// checks have passed, but the scan gets balance directly.
bool RoundDriver::ReadSecondCards(int* result, double* balance) {
    if (!FindTag(txt::kPlayerBetAnswer, txt::kSecondCards))
        return false;
    int numbers[5];
    if (!ScanNumberList(client_.CurrentValue()->c_str(), numbers, 5, balance) ||
        !AllCardNumbers(numbers, 4))
        return Fail(txt::kPlayerBetAnswer,
                    "SECONDCARDS are not four card numbers, result, balance");
    if (numbers[4] < kResultPlayerWins || numbers[4] > kResultPush)
        return Fail(txt::kPlayerBetAnswer, "SECONDCARDS carry an unknown result");
    std::copy(numbers, numbers + 4, cards_.begin() + 6);
    *result = numbers[4];
    return true;
}

std::optional<double> RoundDriver::Open() {
    lastError_.clear();
    double money = 0;
    if (!Begin(gk::frame::kClientInit) || !Exchange(gk::frame::kClientInitAnswer) ||
        !ReadAmount(gk::frame::kClientInitAnswer, gk::frame::kMoneyAmount, &money) ||
        !ReadAmount(gk::frame::kClientInitAnswer, gk::frame::kMinBet, &minAnte_) ||
        !ReadAmount(gk::frame::kClientInitAnswer, gk::frame::kMaxBet, &maxAnte_))
        return std::nullopt;
    // Reached only on success; a failed exchange or read has already been closed through Failed.
    exchange_.Done();
    return money;
}

std::optional<RoundOutcome> RoundDriver::PlayRound(double ante, Strategy& strategy) {
    lastError_.clear();
    double before = 0;
    if (!Begin(gk::frame::kBeginPlay) || !Exchange(gk::frame::kBeginPlayAnswer) ||
        !ReadAmount(gk::frame::kBeginPlayAnswer, gk::frame::kMoneyAmount, &before))
        return std::nullopt;
    exchange_.Done();

    double left = 0;
    if (!Begin(gk::frame::kFirstDeal))
        return std::nullopt;
    // The ante must be added after Begin has composed the command and before Exchange steps the
    // server, so that it travels in the same request.
    gk::AddMoneyTag(client_, txt::kAnte, ante);
    if (!Exchange(gk::frame::kFirstDealAnswer) || !ReadFirstCards() ||
        !ReadAmount(gk::frame::kFirstDealAnswer, gk::frame::kMoneyLeft, &left))
        return std::nullopt;
    exchange_.Done();

    RoundOutcome out;
    const std::array<int, 5> player{cards_[0], cards_[1], cards_[2], cards_[3], cards_[4]};
    // The strategy gets only what a player at the table would see: the own hand and the dealer's
    // open card.
    if (strategy.Raise(player, cards_[5])) {
        if (!Begin(txt::kPlayerBet) || !Exchange(txt::kPlayerBetAnswer) ||
            !ReadSecondCards(&out.result, &out.balance))
            return std::nullopt;
        exchange_.Done();
        out.staked = ante + BetForAnte(ante);
    } else {
        if (!Simple(txt::kPlayerSur, txt::kPlayerSurAnswer))
            return std::nullopt;
        out.staked = ante;
        // No balance is read from the surrender answer, so the money left after the first deal
        // stands as the final one.
        out.balance = left;
        out.result = kResultSurrendered;
    }
    // Solves balance = before - staked + returned for the last term. From 100 with 15 staked, a
    // balance of 110 means 25 came back; a surrendered ante of 5 that leaves 95 gives 0.
    out.returned = out.balance - before + out.staked;
    if (!Simple(gk::frame::kEndPlay, gk::frame::kEndPlayAnswer))
        return std::nullopt;
    return out;
}

bool RoundDriver::Close() {
    lastError_.clear();
    // Leaves by way of an empty round: play is begun and ended without a deal before the exit is
    // sent.
    if (!Simple(gk::frame::kBeginPlay, gk::frame::kBeginPlayAnswer) ||
        !Simple(gk::frame::kEndPlay, gk::frame::kEndPlayAnswer) ||
        !Simple(gk::frame::kClientExit, gk::frame::kClientExitAnswer))
        return false;
    // The exit answer alone is not enough; one further step must report that the client has left.
    if (server_.ServerStep(serverEndpoint_, user_) != gk::kStepClientLeft) {
        lastError_.assign(gk::frame::kClientExitAnswer).append(": the server did not end");
        return false;
    }
    return true;
}

}  // namespace cs
