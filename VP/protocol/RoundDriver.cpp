#include "VP/protocol/RoundDriver.h"

#include "VP/rules/HandCodes.h"
#include "VP/server/Texts.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/Cards.h"

namespace vp {

namespace {

// A server answers within three steps (wait, handle, send); more means it never will.
bool Stopped(int result) {
    return result < 0;
}
const gk::Waiting kWaiting{16, text::kDriverCantSend, text::kDriverNoAnswer, Stopped};

}  // namespace

RoundDriver::RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                         int user)
    : server_(server),
      client_(client),
      serverEndpoint_(serverEndpoint),
      user_(user),
      exchange_(client, gk::Exchange::Reason::kErrorWhileHeld) {}

bool RoundDriver::Fail(std::string_view why) {
    exchange_.Fail(why);
    return Failed();
}

bool RoundDriver::Failed() {
    lastError_ = exchange_.failure();
    return false;
}

bool RoundDriver::Begin(std::string_view command) {
    exchange_.Done();  // an answer left by a call that failed
    return exchange_.Begin(command) || Fail(text::kDriverCantSend);
}

bool RoundDriver::Exchange(const gk::Expected& expected) {
    return exchange_.Await([this] { return server_.ServerStep(serverEndpoint_, user_); },
                           kWaiting, expected) ||
           Failed();
}

bool RoundDriver::Simple(std::string_view command, const gk::Expected& expected) {
    return Begin(command) && Exchange(expected) && exchange_.Done();
}

bool RoundDriver::ReadHandCode(int* code, std::string_view missing) {
    long n = 0;
    if (!exchange_.ReadLong(text::kWonNr, &n, missing, missing))
        return Failed();
    if (n < 0 || n >= kHandCodeCount)
        return Fail(text::kDriverBadHandCode);
    *code = static_cast<int>(n);
    return true;
}

bool RoundDriver::ReadHand(std::array<gk::Card, 5>* hand) {
    for (int i = 0; i < 5; ++i) {
        if (!exchange_.ReadCard(text::kCardTags[i], &(*hand)[i], text::kCantFindCardTag[i],
                                text::kCantGetCardData[i]))
            return Failed();
    }
    return true;
}

bool RoundDriver::ReadAmount(std::string_view tag, double* amount, std::string_view missing,
                             std::string_view unreadable) {
    return exchange_.ReadMoney(tag, amount, missing, unreadable) || Failed();
}

std::optional<double> RoundDriver::Open() {
    lastError_.clear();
    double money = 0;
    if (!Begin(text::kClientInit) ||
        !Exchange(
            {text::kClientInitAnswer, text::kClientInitWrongAnswer, text::kClientInitNotOk}) ||
        !ReadAmount(text::kMoneyAmount, &money, text::kClientInitNoMoney,
                    text::kClientInitBadMoney))
        return std::nullopt;
    exchange_.Done();
    return money;
}

std::optional<RoundOutcome> RoundDriver::PlayRound(int coins, double coinValue,
                                                   Strategy& strategy) {
    lastError_.clear();
    if (!Simple(text::kBeginPlay,
                {text::kBeginPlayAnswer, text::kBeginPlayWrongAnswer, text::kBeginPlayNotOk}))
        return std::nullopt;

    if (!Begin(text::kFirstDeal))
        return std::nullopt;
    gk::AddMoneyTag(client_, text::kBet, coins);
    gk::AddMoneyTag(client_, text::kCoinValue, coinValue);
    int dealtCode = 0;
    if (!Exchange({text::kFirstDealAnswer, text::kFirstDealWrongAnswer, text::kFirstDealNotOk}) ||
        !ReadHandCode(&dealtCode, text::kFirstDealNoWonNr) || !ReadHand(&dealt_))
        return std::nullopt;
    exchange_.Done();

    const unsigned holds = strategy.Hold(dealt_);
    if (!Begin(text::kFinalDeal))
        return std::nullopt;
    for (int i = 0; i < 5; ++i)
        client_.AddYesNo(text::kHoldTags[i], static_cast<int>((holds >> i) & 1U));
    RoundOutcome outcome;
    if (!Exchange({text::kFinalDealAnswer, text::kFinalDealWrongAnswer, text::kFinalDealNotOk}) ||
        !ReadHand(&final_) || !ReadHandCode(&outcome.handCode, text::kFinalDealNoWonNr) ||
        !ReadAmount(text::kMoneyWon, &outcome.returned, text::kFinalDealNoMoneyWon,
                    text::kFinalDealBadMoneyWon) ||
        !ReadAmount(text::kMoneyLeft, &outcome.balance, text::kFinalDealNoMoneyLeft,
                    text::kFinalDealBadMoneyLeft))
        return std::nullopt;
    exchange_.Done();

    if (!Simple(text::kEndPlay, {text::kEndPlayAnswer, text::kEndPlayInvalid, text::kEndPlayNotOk}))
        return std::nullopt;
    outcome.staked = coins * coinValue;
    return outcome;
}

bool RoundDriver::Close() {
    lastError_.clear();
    return Simple(text::kBeginPlay,
                  {text::kBeginPlayAnswer, text::kBeginPlayWrongAnswer, text::kBeginPlayNotOk}) &&
           Simple(text::kEndPlay,
                  {text::kEndPlayAnswer, text::kEndPlayQuitInvalid, text::kEndPlayQuitNotOk}) &&
           Simple(text::kClientExit,
                  {text::kClientExitAnswer, text::kClientExitInvalid, text::kClientExitNotOk});
}

}  // namespace vp
