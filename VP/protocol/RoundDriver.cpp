/*
 * Drives the client side of each request through exchange_: Begin opens it, payload tags are added
 * on client_, Exchange steps the server until the answer is accepted, the Read methods take the
 * payload in the order the protocol sends it, and Done closes the answer. Steps are chained with
 * && and ||, so the first one that fails stops the call. Failures are copied from exchange_ into
 * lastError_, which the public calls clear when they start.
 */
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
bool Stopped(int result) {
    return result < 0;
}
const gk::Waiting kWaiting{16, txt::kDriverCantSend, gk::frame::kDriverServerGone, Stopped};

}  // namespace

RoundDriver::RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                         int user)
    : server_(server),
      client_(client),
      serverEndpoint_(serverEndpoint),
      user_(user),
      exchange_(client, gk::Exchange::Reason::kErrorWhileHeld) {}

// Records the driver's own reason in exchange_ first, so that Failed copies every kind of failure
// from the same place.
bool RoundDriver::Fail(std::string_view why) {
    exchange_.Fail(why);
    return Failed();
}

// The constant false lets callers write "step || Failed()": the reason is stored and the chain
// still ends as failed.
bool RoundDriver::Failed() {
    lastError_ = exchange_.failure();
    return false;
}

bool RoundDriver::Begin(std::string_view command) {
    exchange_.Done();  // an answer left by a call that failed
    return exchange_.Begin(command) || Fail(txt::kDriverCantSend);
}

// On success the answer stays open so that its payload can be read; the caller must finish with
// exchange_.Done().
bool RoundDriver::Exchange(const gk::Expected& expected) {
    return exchange_.Await([this] { return server_.ServerStep(serverEndpoint_, user_); }, kWaiting,
                           expected) ||
           Failed();
}

// When a step fails, Done is skipped here and the next Begin does that clean-up.
bool RoundDriver::Simple(std::string_view command, const gk::Expected& expected) {
    return Begin(command) && Exchange(expected) && exchange_.Done();
}

bool RoundDriver::ReadHandCode(int* code, std::string_view missing) {
    long n = 0;
    // The same text is passed twice, so a missing tag and an unreadable number are reported alike.
    if (!exchange_.ReadLong(txt::kWonNr, &n, missing, missing))
        return Failed();
    // Codes 0 to 9 pass; -1 or 10 is refused. Testing the long before the cast keeps a large value
    // from being narrowed into the range.
    if (n < 0 || n >= kHandCodeCount)
        return Fail(txt::kDriverBadHandCode);
    *code = static_cast<int>(n);
    return true;
}

// Cards go straight into the caller's array, so a failure at the third one leaves the first two
// already replaced.
bool RoundDriver::ReadHand(std::array<gk::Card, 5>* hand) {
    for (int i = 0; i < 5; ++i) {
        if (!exchange_.ReadCard(txt::kCardTags[i], &(*hand)[i], txt::kCantFindCardTag[i],
                                txt::kCantGetCardData[i]))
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
    if (!Begin(gk::frame::kClientInit) ||
        !Exchange({gk::frame::kClientInitAnswer, gk::frame::kClientInitInvalid,
                   gk::frame::kClientInitNotOk}) ||
        !ReadAmount(gk::frame::kMoneyAmount, &money, gk::frame::kClientInitNoMoneyTag,
                    gk::frame::kClientInitNoMoney))
        return std::nullopt;
    exchange_.Done();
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
    // Both tags belong to the request Begin has just started, so they must be added before
    // Exchange sends it.
    gk::AddMoneyTag(client_, gk::frame::kBet, coins);
    gk::AddMoneyTag(client_, txt::kCoinValue, coinValue);
    // Read to check that the code is present and in range; the value itself is not used
    // afterwards.
    int dealtCode = 0;
    if (!Exchange({gk::frame::kFirstDealAnswer, gk::frame::kFirstDealInvalid,
                   gk::frame::kFirstDealNotOk}) ||
        !ReadHandCode(&dealtCode, txt::kFirstDealNoWonNr) || !ReadHand(&dealt_))
        return std::nullopt;
    exchange_.Done();

    // Bit i becomes tag HOLD(i+1): holds of 5 (binary 00101) passes 1 for HOLD1 and HOLD3 and 0
    // for the other three. Bits above the fifth are ignored.
    const unsigned holds = strategy.Hold(dealt_);
    if (!Begin(txt::kFinalDeal))
        return std::nullopt;
    for (int i = 0; i < 5; ++i)
        client_.AddYesNo(txt::kHoldTags[i], static_cast<int>((holds >> i) & 1U));
    RoundOutcome outcome;
    // Here the cards come before WONNR, the reverse of the first deal, and the two amounts follow.
    if (!Exchange({txt::kFinalDealAnswer, txt::kFinalDealWrongAnswer, txt::kFinalDealNotOk}) ||
        !ReadHand(&final_) || !ReadHandCode(&outcome.handCode, txt::kFinalDealNoWonNr) ||
        !ReadAmount(txt::kMoneyWon, &outcome.returned, txt::kFinalDealNoMoneyWon,
                    txt::kFinalDealBadMoneyWon) ||
        !ReadAmount(gk::frame::kMoneyLeft, &outcome.balance, txt::kFinalDealNoMoneyLeft,
                    txt::kFinalDealBadMoneyLeft))
        return std::nullopt;
    exchange_.Done();

    // The outcome is handed back only once ENDPLAY is accepted; if it is refused, the caller gets
    // nullopt although dealt_ and final_ hold this round's cards.
    if (!Simple(gk::frame::kEndPlay,
                {gk::frame::kEndPlayAnswer, gk::frame::kEndPlayInvalid, gk::frame::kEndPlayNotOk}))
        return std::nullopt;
    // Worked out from the arguments, not read from the answer: 3 coins of 0.25 give 0.75.
    outcome.staked = coins * coinValue;
    return outcome;
}

// ENDPLAY follows BEGINPLAY with no deal between them, hence the quit versions of its texts. A
// refusal at any step means the later commands are not sent.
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
