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
constexpr int kMaxSteps = 16;

}  // namespace

RoundDriver::RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                         int user)
    : server_(server), client_(client), serverEndpoint_(serverEndpoint), user_(user) {}

bool RoundDriver::Fail(std::string_view why) {
    // An answer that gives a reason says more than the driver's own text.
    const std::string* reason =
        client_.HasMessage() != 0 ? client_.recvList().ValueOf("ERRORMSG") : nullptr;
    lastError_.assign(reason != nullptr ? std::string_view(*reason) : why);
    return false;
}

bool RoundDriver::Begin(std::string_view command) {
    if (client_.HasMessage() != 0)
        client_.ReleaseMessage();  // left by a call that failed
    if (client_.BeginMessage() == 0)
        return Fail(text::kDriverCantSend);
    client_.SetCommand(command);
    return true;
}

bool RoundDriver::Exchange(const Expected& expected) {
    int steps = 0;
    // A refused request waits for the server to let go of the one it holds.
    while (client_.Send() == 0) {
        if (server_.ServerStep(serverEndpoint_, user_) < 0 || ++steps > kMaxSteps)
            return Fail(text::kDriverCantSend);
    }
    while (client_.HasMessage() == 0) {
        const int result = server_.ServerStep(serverEndpoint_, user_);
        if (client_.HasMessage() != 0)
            break;
        if (result < 0 || ++steps > kMaxSteps)
            return Fail(text::kDriverNoAnswer);
    }
    client_.Rewind();
    if (client_.IsCommand(expected.reply) == 0)
        return Fail(expected.wrongName);
    if (client_.IsAnswer(gk::msg::kOk) == 0)
        return Fail(expected.notOk);
    return true;
}

bool RoundDriver::Simple(std::string_view command, const Expected& expected) {
    if (!Begin(command) || !Exchange(expected))
        return false;
    client_.ReleaseMessage();
    return true;
}

bool RoundDriver::ReadHandCode(int* code, std::string_view missing) {
    long n = 0;
    if (client_.FindNext(text::kWonNr) == 0 || gk::ReadLongValue(client_, &n) == 0)
        return Fail(missing);
    if (n < 0 || n >= kHandCodeCount)
        return Fail(text::kDriverBadHandCode);
    *code = static_cast<int>(n);
    return true;
}

bool RoundDriver::ReadHand(std::array<gk::Card, 5>* hand) {
    for (int i = 0; i < 5; ++i) {
        if (client_.FindNext(text::kCardTags[i]) == 0)
            return Fail(text::kCantFindCardTag[i]);
        gk::Card& card = (*hand)[i];
        if (gk::ReadCardTags(client_, &card.suit, &card.value) == 0 || !card.IsValid())
            return Fail(text::kCantGetCardData[i]);
    }
    return true;
}

bool RoundDriver::ReadAmount(std::string_view tag, double* amount, std::string_view missing,
                             std::string_view unreadable) {
    if (client_.FindNext(tag) == 0)
        return Fail(missing);
    if (!gk::ReadMoneyValue(client_, amount))
        return Fail(unreadable);
    return true;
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
    client_.ReleaseMessage();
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
    client_.ReleaseMessage();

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
    client_.ReleaseMessage();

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
