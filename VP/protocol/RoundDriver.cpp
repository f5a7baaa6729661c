#include "VP/protocol/RoundDriver.h"

#include "VP/protocol/Texts.h"
#include "VP/rules/HandCodes.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/Cards.h"

namespace vp {

namespace {

// A server answers within three steps (wait, handle, send); more means it never will.
constexpr int kMaxSteps = 16;

// The hold tags, "yes" or "no" each as AddYesNo writes them, composed ahead: the first three
// and the last two by their bits of the holds.
struct HoldPairs {
    gk::ComposedPairs firstThree[8];
    gk::ComposedPairs lastTwo[4];
    static constexpr std::string_view YesNo(unsigned holds, int i) {
        return (holds >> i) & 1U ? gk::msg::kYes : gk::msg::kNo;
    }
    constexpr HoldPairs() {
        for (unsigned h = 0; h < 8; ++h)
            firstThree[h] = gk::ComposedPairs{{txt::kHoldTags[0], YesNo(h, 0)},
                                              {txt::kHoldTags[1], YesNo(h, 1)},
                                              {txt::kHoldTags[2], YesNo(h, 2)}};
        for (unsigned h = 0; h < 4; ++h)
            lastTwo[h] = gk::ComposedPairs{{txt::kHoldTags[3], YesNo(h, 0)},
                                           {txt::kHoldTags[4], YesNo(h, 1)}};
    }
};
constexpr HoldPairs kHoldPairs{};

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
        return Fail(txt::kDriverCantSend);
    client_.SetCommand(command);
    return true;
}

bool RoundDriver::Exchange(const Expected& expected) {
    int steps = 0;
    // A refused request waits for the server to let go of the one it holds.
    while (client_.Send() == 0) {
        if (server_.ServerStep(serverEndpoint_, user_) < 0 || ++steps > kMaxSteps)
            return Fail(txt::kDriverCantSend);
    }
    while (client_.HasMessage() == 0) {
        const int result = server_.ServerStep(serverEndpoint_, user_);
        if (client_.HasMessage() != 0)
            break;
        if (result < 0 || ++steps > kMaxSteps)
            return Fail(gk::frame::kDriverServerGone);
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
    if (client_.FindNext(txt::kWonNr) == 0 || gk::ReadLongValue(client_, &n) == 0)
        return Fail(missing);
    if (n < 0 || n >= kHandCodeCount)
        return Fail(txt::kDriverBadHandCode);
    *code = static_cast<int>(n);
    return true;
}

bool RoundDriver::ReadHand(std::array<gk::Card, 5>* hand) {
    for (int i = 0; i < 5; ++i) {
        if (client_.FindNext(txt::kCardTags[i]) == 0)
            return Fail(txt::kCantFindCardTag[i]);
        gk::Card& card = (*hand)[i];
        if (gk::ReadCardTags(client_, &card.suit, &card.value) == 0 || !card.IsValid())
            return Fail(txt::kCantGetCardData[i]);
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
    if (!Begin(gk::frame::kClientInit) ||
        !Exchange({gk::frame::kClientInitAnswer, gk::frame::kClientInitInvalid,
                   gk::frame::kClientInitNotOk}) ||
        !ReadAmount(gk::frame::kMoneyAmount, &money, gk::frame::kClientInitNoMoneyTag,
                    gk::frame::kClientInitNoMoney))
        return std::nullopt;
    client_.ReleaseMessage();
    return money;
}

std::optional<RoundOutcome> RoundDriver::PlayRound(int coins, double coinValue,
                                                   Strategy& strategy) {
    lastError_.clear();
    if (!Simple(gk::frame::kBeginPlay, {gk::frame::kBeginPlayAnswer, gk::frame::kBeginPlayInvalid,
                                        gk::frame::kBeginPlayNotOk}))
        return std::nullopt;

    if (!Begin(gk::frame::kFirstDeal))
        return std::nullopt;
    gk::AddMoneyTag(client_, gk::frame::kBet, coins);
    gk::AddMoneyTag(client_, txt::kCoinValue, coinValue);
    int dealtCode = 0;
    if (!Exchange({gk::frame::kFirstDealAnswer, gk::frame::kFirstDealInvalid,
                   gk::frame::kFirstDealNotOk}) ||
        !ReadHandCode(&dealtCode, txt::kFirstDealNoWonNr) || !ReadHand(&dealt_))
        return std::nullopt;
    client_.ReleaseMessage();

    const unsigned holds = strategy.Hold(dealt_);
    if (!Begin(txt::kFinalDeal))
        return std::nullopt;
    client_.AddTags(kHoldPairs.firstThree[holds & 7U]);
    client_.AddTags(kHoldPairs.lastTwo[(holds >> 3) & 3U]);
    RoundOutcome outcome;
    if (!Exchange({txt::kFinalDealAnswer, txt::kFinalDealWrongAnswer, txt::kFinalDealNotOk}) ||
        !ReadHand(&final_) || !ReadHandCode(&outcome.handCode, txt::kFinalDealNoWonNr) ||
        !ReadAmount(txt::kMoneyWon, &outcome.returned, txt::kFinalDealNoMoneyWon,
                    txt::kFinalDealBadMoneyWon) ||
        !ReadAmount(gk::frame::kMoneyLeft, &outcome.balance, txt::kFinalDealNoMoneyLeft,
                    txt::kFinalDealBadMoneyLeft))
        return std::nullopt;
    client_.ReleaseMessage();

    if (!Simple(gk::frame::kEndPlay,
                {gk::frame::kEndPlayAnswer, gk::frame::kEndPlayInvalid, gk::frame::kEndPlayNotOk}))
        return std::nullopt;
    outcome.staked = coins * coinValue;
    return outcome;
}

bool RoundDriver::Close() {
    lastError_.clear();
    return Simple(gk::frame::kBeginPlay, {gk::frame::kBeginPlayAnswer, gk::frame::kBeginPlayInvalid,
                                          gk::frame::kBeginPlayNotOk}) &&
           Simple(gk::frame::kEndPlay, {gk::frame::kEndPlayAnswer, gk::frame::kEndPlayQuitInvalid,
                                        gk::frame::kEndPlayQuitNotOk}) &&
           Simple(gk::frame::kClientExit,
                  {gk::frame::kClientExitAnswer, gk::frame::kClientExitInvalid,
                   gk::frame::kClientExitNotOk});
}

}  // namespace vp
