// The deals: the first deal with the bet and coin value, the final deal with the holds and
// the settlement.
#include <algorithm>
#include <array>

#include "VP/protocol/Texts.h"
#include "VP/rules/PayTable.h"
#include "VP/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/DbCodes.h"

namespace vp {

void Server::WaitFirstDeal(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return;
    if (gk::IsRequest(ep, gk::frame::kFirstDeal))
        return Enter(ServerStateNo::kHandleFirstDeal);  // handled next step, the message kept
    if (!gk::IsRequest(ep, gk::frame::kEndPlay))
        return RejectWithReason(ep, gk::frame::kExpectedFirstDeal);
    // The player leaves between rounds.
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kEndPlayAnswer);
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    Enter(ServerStateNo::kSendEndPlayQuit);
}

void Server::HandleFirstDeal(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return;
    // Checked again: a restored record may stand here with any message held.
    if (!gk::IsRequest(ep, gk::frame::kFirstDeal))
        return RejectWithReason(ep, gk::frame::kExpectedFirstDeal);
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kFirstDealAnswer);
    // The read position is the command tag: "BET", then "COINVALUE", come after it.
    if (ep.FindNext(gk::frame::kBet) == 0)
        return FailWith(ep, gk::frame::kNoBetTag);
    double bet = 0;
    if (!gk::ReadMoneyValue(ep, &bet))
        return FailWith(ep, gk::frame::kNoBetData);
    // Written so that a bet that is not a number fails too.
    if (!(bet >= kMinCoins && bet <= kMaxCoins))
        return FailWith(ep, gk::frame::kInvalidBet);
    if (ep.FindNext(txt::kCoinValue) == 0)
        return FailWith(ep, txt::kCantGetCoinValue);
    double coinValue = 0;
    if (!gk::ReadMoneyValue(ep, &coinValue))
        return FailWith(ep, txt::kCantGetCoinValueData);
    if (!IsCoinValue(coinValue))
        return FailWith(ep, txt::kInvalidCoinValue);
    const double stake = coinValue * bet;
    if (!(stake <= record_.balance))
        return FailWith(ep, gk::frame::kInvalidBet);
    if (record_.deck.count != gk::kPileCapacity)
        return FailWith(ep, txt::kFirstDealCardCount);
    for (HandSlot& slot : record_.hand) {
        int suit = 0;
        int value = 0;
        if (record_.deck.TakeCard(&suit, &value) == 0)
            return FailWith(ep, gk::frame::kNoCard);
        slot = HandSlot{gk::Card{suit, value}, 0};
    }
    // Only a hand actually dealt puts a stake at risk.
    record_.stake = stake;
    record_.coinValue = coinValue;
    const int code = EvaluateSlots();
    gk::ReplyOk(ep);
    gk::AddLongTag(ep, txt::kWonNr, code);
    WriteHand(ep);
    ep.ReleaseMessage();
    Enter(ServerStateNo::kSendFirstDeal);
}

void Server::WaitFinalDeal(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return;
    if (!gk::IsRequest(ep, txt::kFinalDeal))
        return RejectWithReason(ep, txt::kExpectedFinalDeal);
    Enter(ServerStateNo::kHandleFinalDeal);  // handled next step, the message kept
}

void Server::HandleFinalDeal(gk::Endpoint& ep, int user) {
    if (!gk::ReadyToAnswer(ep))
        return;
    if (!gk::IsRequest(ep, txt::kFinalDeal))
        return RejectWithReason(ep, txt::kExpectedFinalDeal);
    ep.BeginMessage();
    ep.SetCommand(txt::kFinalDealAnswer);
    for (int i = 0; i < kHandSize; ++i) {
        const int held = ep.GetYesNo(txt::kHoldTags[i]);
        if (held < 0)
            return FailWith(ep, txt::kCantFindHoldTag[i]);
        record_.hand[i].hold = held;
    }
    const double coinValue = record_.coinValue;
    const double stake = record_.stake;
    if (!(coinValue <= stake && stake <= kMaxCoins * coinValue))
        return FailWith(ep, txt::kFinalDealMoneyInvalid);
    // The whole part picks the pay-table row; a loaded record may hold a zero coin value.
    const double coins = stake / coinValue;
    if (!(coins >= kMinCoins && coins < kMaxCoins + 1))
        return FailWith(ep, txt::kFinalDealMoneyInvalid);
    if (record_.deck.count != gk::kPileCapacity - kHandSize)
        return FailWith(ep, txt::kFinalDealCardCount);
    for (HandSlot& slot : record_.hand) {
        if (slot.hold != 0)
            continue;
        int suit = 0;
        int value = 0;
        if (record_.deck.TakeCard(&suit, &value) == 0)
            return FailWith(ep, gk::frame::kNoCard);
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
    gk::AddLongTag(ep, txt::kWonNr, code);
    gk::AddMoneyTag(ep, txt::kMoneyWon, won);
    gk::AddMoneyTag(ep, gk::frame::kMoneyLeft, money);
    ep.ReleaseMessage();
    Enter(ServerStateNo::kSendFinalDeal);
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
        gk::AddCardTags(ep, txt::kCardTags[i], record_.hand[i].card);
}

}  // namespace vp
