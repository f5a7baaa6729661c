// The round's requests: the first deal with the ante, then the bet or the surrender and
// the showdown.
#include <optional>

#include "cs/protocol/Texts.h"
#include "cs/server/NumberList.h"
#include "cs/server/Round.h"
#include "cs/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DbCodes.h"

namespace cs {

namespace {

void AddText(gk::Endpoint& ep, std::string_view name, std::string_view value) {
    ep.AddTag(name, value);
}

void AddCards(NumberList& text, const std::int32_t* cards, int count) {
    for (int i = 0; i < count; ++i) text.Int(cards[i]).Char(',');
}

}  // namespace

int Server::WaitFirstDeal(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return gk::kStepServing;
    if (gk::IsRequest(ep, gk::frame::kFirstDeal)) {
        Enter(ServerStateNo::kHandleFirstDeal);  // the request stays for the next state
        return gk::kStepServing;
    }
    ep.BeginMessage();
    if (gk::IsRequest(ep, gk::frame::kEndPlay)) {
        ep.SetCommand(gk::frame::kEndPlayAnswer);
        gk::ReplyOk(ep);
        return Answered(ep, ServerStateNo::kSendEndPlayBeforeExit);
    }
    ep.SetReplyCommand();
    return FailReason(ep, gk::frame::kExpectedFirstDeal);
}

int Server::HandleFirstDeal(gk::Endpoint& ep, int user) {
    ep.BeginMessage();
    ep.SetCommand(gk::frame::kFirstDealAnswer);
    ep.Rewind();
    ep.FindNext(gk::msg::kCommand);
    if (ep.FindNext(txt::kAnte) == 0)
        return FailReason(ep, gk::frame::kNoBetTag);
    double ante = 0;
    const std::optional<std::string_view> text = ep.CurrentValueText();
    if (!text || !gk::ParseMoney(*text, &ante))
        return FailReason(ep, gk::frame::kNoBetData);
    // Written so that a value that is not a number fails too.
    if (!(ante > 0 && ante >= record_.minAnte && ante <= record_.maxAnte))
        return FailReason(ep, txt::kInvalidAnte);
    if (!(record_.balance / ante >= 3))
        return FailReason(ep, txt::kAnteOverThird);
    record_.ante = ante;
    if (env_.money.dbSubtractMoney(user, ante) != gk::DB_OK)
        return FailReason(ep, txt::kAnteTooBig);
    gk::ReplyOk(ep);
    NumberList cards;
    AddCards(cards, record_.cards, kDealerOpenCard);
    cards.Int(record_.cards[kDealerOpenCard]);
    AddText(ep, txt::kFirstCards, cards.view());
    record_.balance -= ante;
    gk::AddMoneyTag(ep, gk::frame::kMoneyLeft, record_.balance);
    return Answered(ep, ServerStateNo::kSendFirstDeal);
}

int Server::WaitBetOrSurrender(gk::Endpoint& ep) {
    if (!gk::ReadyToAnswer(ep))
        return gk::kStepServing;
    ep.BeginMessage();
    if (gk::IsRequest(ep, txt::kPlayerBet)) {
        Enter(ServerStateNo::kShowdown);
        return gk::kStepServing;
    }
    if (gk::IsRequest(ep, txt::kPlayerSur)) {
        Enter(ServerStateNo::kAnswerSurrender);
        return gk::kStepServing;
    }
    ep.SetCommand(txt::kPlayerBetAnswer);
    return FailReason(ep, txt::kNotBetOrSurrender);
}

// The ante, already taken, is lost; nothing else moves.
int Server::AnswerSurrender(gk::Endpoint& ep) {
    ep.BeginMessage();  // begun in the waiting state; a restored idle endpoint begins here
    ep.SetCommand(txt::kPlayerSurAnswer);
    gk::ReplyOk(ep);
    return Answered(ep, ServerStateNo::kSendRoundAnswer);
}

int Server::Showdown(gk::Endpoint& ep, int user) {
    ep.BeginMessage();  // as in AnswerSurrender
    ep.SetCommand(txt::kPlayerBetAnswer);
    const Settlement s = RunShowdown(record_);
    // A settlement the money store refused is reported, never shown as settled.
    const int code = s.result == kResultDealerWins ? env_.money.dbSubtractMoney(user, s.lost)
                                                   : env_.money.dbAddMoney(user, s.won);
    if (code != gk::DB_OK)
        return FailDb(ep, code);
    record_.balance += s.won - s.lost;
    gk::ReplyOk(ep);
    NumberList second;
    AddCards(second, record_.cards + kDealerOpenCard + 1, kCardsDealt - kDealerOpenCard - 1);
    second.Int(record_.result).Char(',').Money(record_.balance);
    AddText(ep, txt::kSecondCards, second.view());
    return Answered(ep, ServerStateNo::kSendRoundAnswer);
}

}  // namespace cs
