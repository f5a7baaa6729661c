/*
 * Runs the player's side of the game as a state machine that Step advances a little on each call,
 * without waiting inside a state. A request to the server takes three states: compose it, send it,
 * and wait for its answer, each tried again on later calls until it succeeds. The state, money,
 * ante and cards live in the module's CSClientState, while button handlers leave their wishes
 * there as request flags. The chip methods change the ante only while m_.betting is set, which
 * AntePhase and LeaveBetting control. An answer that does not fit leads through Fail to the fatal
 * states.
 */
#include "cs/client/Client.h"

#include <cmath>

#include "cs/module/CsContext.h"
#include "cs/protocol/Texts.h"
#include "cs/rules/DisplayOrder.h"
#include "cs/server/NumberList.h"
#include "cs/table/TableLayout.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/shell/ModuleShell.h"
#include "gamekit/table/Betting.h"

namespace cs {

namespace L = layout;
using S = ClientState;

namespace {

// In the order of the chip buttons: entry i belongs to button kBet1 + i, as MoneyWindow pairs
// them.
constexpr double kChipValues[] = {1, 5, 25, 100, 500};
constexpr plat::UINT kInfoBox = plat::MB_OK | plat::MB_ICONWARNING | plat::MB_SETFOREGROUND;

}  // namespace

CSClientState& Client::R() {
    return m_.client;
}

gk::Endpoint& Client::Ep() {
    return m_.ClientEndpoint();
}

// State changes go through here because clearing entered_ is what makes Enter true once in the new
// state. Writing the state directly would leave out the entry work, such as queueing the cards.
void Client::Go(ClientState next) {
    R().state = next;
    entered_ = false;
}

// True on the first call after Go and false until the next one. States that queue movements use it
// to queue them once and then only poll Busy.
bool Client::Enter() {
    if (entered_)
        return false;
    entered_ = true;
    return true;
}

// Ends the game with this text. The received message is released only when one is held, so a
// caller that fails midway through an answer must not release it too. After this the state is
// kFatal, and the caller only has to return.
void Client::Fail(std::string_view text) {
    R().message.assign(text);
    gk::BeginFatalEnding(*m_.shell, text);
    if (Ep().recvAllocated() == gk::Endpoint::kRecvHolding)
        Ep().ReleaseMessage();
    Go(S::kFatal);
}

// --- the exchange ---------------------------------------------------------------------------

bool Client::Compose(std::string_view command, double ante) {
    Ep().RetryWake();
    gk::Exchange exchange(Ep());
    // False means the message could not be begun; the state then stays as it is and the next Step
    // tries again. Work that belongs to a request is therefore done after a true result, so that
    // it happens once.
    if (!exchange.Begin(command))
        return false;
    // A negative ante means no ante tag, while 0 would still be sent.
    if (ante >= 0)
        gk::AddMoneyTag(Ep(), txt::kAnte, ante);
    return true;
}

bool Client::Sent() {
    Ep().RetryWake();
    return gk::Exchange(Ep()).Send();
}

// False means either that nothing has arrived yet or that the answer was refused and Fail has
// already set the fatal state. Callers return in both cases. After true the message is still held,
// so its tags can be read until Done releases it.
bool Client::Answer(std::string_view name, std::string_view invalid, std::string_view notOk) {
    Ep().RetryWake();
    gk::Exchange exchange(Ep());
    if (!exchange.Arrived())
        return false;
    return exchange.Check({name, invalid, notOk}) || Failed(exchange);
}

// Writes the amount straight to the given field. On failure it has already called Fail, so a chain
// of reads joined with || stops at the first bad one.
bool Client::ReadAmount(std::string_view tag, std::string_view noTag, std::string_view noData,
                        double* amount) {
    gk::Exchange exchange(Ep());
    return exchange.ReadMoney(tag, amount, noTag, noData) || Failed(exchange);
}

bool Client::FindTag(std::string_view tag, std::string_view noTag) {
    gk::Exchange exchange(Ep());
    return exchange.Find(tag, noTag) || Failed(exchange);
}

// Always false, so it can stand behind || as the failing end of a check.
bool Client::Failed(const gk::Exchange& exchange) {
    Fail(exchange.failure());
    return false;
}

void Client::Done(ClientState next) {
    // Gives the message back before the state changes, so the last tag has to be read before this
    // call.
    Ep().ReleaseMessage();
    Go(next);
}

// --- the states -----------------------------------------------------------------------------

int Client::Step() {
    // Returns 0 as long as the game goes on; only the two leaving states return the result of
    // EndingStep. A case that cannot go on yet just breaks and is run again on the next call.
    CSClientState& r = R();
    switch (r.state) {
        case S::kSendClientInit:
            if (Compose(gk::frame::kClientInit))
                Go(S::kClientInitSent);
            break;
        case S::kClientInitSent:
            if (Sent())
                Go(S::kWaitClientInitAnswer);
            break;
        case S::kWaitClientInitAnswer:
            WaitClientInit();
            break;
        case S::kSendBeginPlay:
            BeginRound();
            break;
        case S::kBeginPlaySent:
            if (Sent())
                Go(S::kWaitBeginPlay);
            break;
        case S::kWaitBeginPlay:
            WaitBeginPlay();
            break;
        case S::kAnteSetup:
            AnteSetup();
            break;
        case S::kAntePhase:
            AntePhase();
            break;
        case S::kInvalidAnte:
            m_.platform.MessageBox(m_.shell->mainWindow, txt::kAnteThird, txt::kInvalidAnteTitle,
                                   kInfoBox);
            // Back through the set-up: the ante phase needs its buttons again.
            Go(S::kAnteSetup);
            break;
        case S::kSendFirstDeal:
            if (Compose(gk::frame::kFirstDeal, r.ante)) {
                // Noted only once the request is composed, so anteSent matches the ante that was
                // put in the message.
                m_.round.anteSent = r.ante;
                Go(S::kFirstDealSent);
            }
            break;
        case S::kFirstDealSent:
            if (Sent())
                Go(S::kWaitFirstDeal);
            break;
        case S::kWaitFirstDeal:
            WaitFirstDeal();
            break;
        case S::kDealing:
            // The cards are queued on the first call only. Later calls wait here until the view
            // has finished its movements, and the choice is offered after that.
            if (Enter())
                m_.view.QueueDeal(
                    {r.cards[0], r.cards[1], r.cards[2], r.cards[3], r.cards[4], r.cards[5]});
            if (!m_.view.Busy())
                Go(S::kChoiceSetup);
            break;
        case S::kChoiceSetup:
            // Old requests are cleared before the buttons come on, so a press from an earlier
            // moment cannot decide this round.
            r.surrenderRequest = r.betRequest = 0;
            DisableAll();
            m_.buttons->Enable(L::kSurrender);
            m_.buttons->Enable(L::kBet);
            m_.buttons->RedrawAll();
            m_.status.SetStatus("%s", txt::kChoose);
            Go(S::kChoice);
            break;
        case S::kChoice:
            // Surrender is looked at first and wins if both requests are set.
            if (r.surrenderRequest != 0)
                Go(S::kSendSurrender);
            else if (r.betRequest != 0)
                Go(S::kSendBet);
            break;
        case S::kSendSurrender:
            if (Compose(txt::kPlayerSur)) {
                // With paid false, kStacksLeave later tells the view that the stacks were not
                // paid.
                m_.betPlaced = false;
                m_.round.paid = false;
                Go(S::kSurrenderSent);
            }
            break;
        case S::kSurrenderSent:
            if (Sent())
                Go(S::kWaitSurrenderAnswer);
            break;
        case S::kWaitSurrenderAnswer:
            if (Answer(txt::kPlayerSurAnswer, txt::kSurrenderInvalid, txt::kSurrenderNotOk)) {
                m_.Voice(txt::kDealerWinsVoice);
                // A surrender goes straight to the end of the round without ShowResult, so the
                // ante is cleared here.
                r.ante = 0;
                Done(S::kRoundEndSetup);
            }
            break;
        case S::kSendBet:
            if (Compose(txt::kPlayerBet)) {
                m_.betPlaced = true;
                // The bet is twice the ante, so an ante of 10 puts 20 on the table. The stack
                // shows as soon as the request is composed, but the money goes down only when the
                // answer arrives, in WaitBet.
                m_.round.betPlaced = 2 * r.ante;
                m_.view.PlaceStack(kBet, m_.round.betPlaced);
                Go(S::kBetSent);
            }
            break;
        case S::kBetSent:
            if (Sent())
                Go(S::kWaitBetAnswer);
            break;
        case S::kWaitBetAnswer:
            WaitBet();
            break;
        case S::kTurnDealer:
            if (Enter())
                m_.view.QueueTurn({r.cards[6], r.cards[7], r.cards[8], r.cards[9]});
            if (!m_.view.Busy())
                Go(S::kRelay);
            break;
        case S::kRelay:
            if (Enter()) {
                // Joins the two orders into one list: places 0 to 4 come from the hand of cards 0
                // to 4, places 5 to 9 from the hand of cards 5 to 9.
                std::array<int, 10> order{};
                for (int i = 0; i < 5; ++i) {
                    order[static_cast<std::size_t>(i)] =
                        r.displayOrder[0][static_cast<std::size_t>(i)];
                    order[static_cast<std::size_t>(5 + i)] =
                        r.displayOrder[1][static_cast<std::size_t>(i)];
                }
                m_.view.QueueRelay(order);
            }
            if (!m_.view.Busy())
                Go(S::kResult);
            break;
        case S::kResult:
            ShowResult();
            break;
        case S::kRoundEndSetup:
            RoundEndSetup();
            break;
        case S::kWaitContinue:
            // A quit request counts as going on. The round is then collected and closed in the
            // usual way, the next one is begun, and AntePhase sees the request and leaves from
            // there.
            if (m_.continueFlag || r.quitRequest != 0) {
                m_.status.SetStatus("%s", "");
                m_.status.PrintStatusMsg("%s", "");
                m_.buttons->Disable(L::kNewGame);
                m_.buttons->RedrawAll();
                Go(S::kCollect);
            }
            break;
        case S::kCollect:
            if (Enter())
                m_.view.QueueCollect();
            if (!m_.view.Busy())
                Go(S::kStacksLeave);
            break;
        case S::kStacksLeave:
            if (Enter())
                m_.view.QueueStacksLeave(m_.round.paid);
            if (!m_.view.Busy())
                Go(S::kSendEndPlay);
            break;
        case S::kSendEndPlay:
            if (Compose(gk::frame::kEndPlay))
                Go(S::kEndPlaySent);
            break;
        case S::kEndPlaySent:
            if (Sent())
                Go(S::kWaitEndPlayAnswer);
            break;
        case S::kWaitEndPlayAnswer:
            if (Answer(gk::frame::kEndPlayAnswer, gk::frame::kEndPlayInvalid,
                       gk::frame::kEndPlayNotOk)) {
                // Every round is dealt from the other deck.
                m_.view.SetDeckColour(1 - m_.view.DeckColour());
                Done(S::kSendBeginPlay);
            }
            break;
        case S::kSendEndPlayQuit:
            // Leaving from the ante phase first ends the open round with its own error texts, then
            // sends the client exit, and only after that answer does the shell begin its ending.
            if (Compose(gk::frame::kEndPlay))
                Go(S::kEndPlayQuitSent);
            break;
        case S::kEndPlayQuitSent:
            if (Sent())
                Go(S::kWaitEndPlayQuitAnswer);
            break;
        case S::kWaitEndPlayQuitAnswer:
            if (Answer(gk::frame::kEndPlayAnswer, gk::frame::kEndPlayQuitInvalid,
                       gk::frame::kEndPlayQuitNotOk))
                Done(S::kSendClientExit);
            break;
        case S::kSendClientExit:
            if (Compose(gk::frame::kClientExit))
                Go(S::kClientExitSent);
            break;
        case S::kClientExitSent:
            if (Sent())
                Go(S::kWaitClientExitAnswer);
            break;
        case S::kWaitClientExitAnswer:
            if (Answer(gk::frame::kClientExitAnswer, gk::frame::kClientExitInvalid,
                       gk::frame::kClientExitNotOk))
                Done(S::kSaveOptions);
            break;
        case S::kSaveOptions:
            // The guard lets the normal ending begin once, even if this state were reached again.
            if (!endingBegun_) {
                endingBegun_ = true;
                gk::BeginNormalEnding(*m_.shell);
            }
            Go(S::kLeaving);
            break;
        case S::kLeaving:
            return gk::EndingStep(*m_.shell);
        case S::kFatal:
            // The shared options were saved and the box shown as the ending began.
            Go(S::kFatalBox);
            break;
        case S::kFatalBox:
            Go(S::kFatalLeaving);
            break;
        case S::kFatalLeaving:
            return gk::EndingStep(*m_.shell);
    }
    return 0;
}

void Client::WaitClientInit() {
    if (!Answer(gk::frame::kClientInitAnswer, gk::frame::kClientInitInvalid,
                gk::frame::kClientInitNotOk))
        return;
    CSClientState& r = R();
    // The three reads run in order and the first one that fails skips the rest. Fail has then set
    // the state, so returning is enough.
    if (!ReadAmount(gk::frame::kMoneyAmount, gk::frame::kClientInitNoMoneyTag,
                    gk::frame::kClientInitNoMoney, &r.money) ||
        !ReadAmount(gk::frame::kMinBet, txt::kClientInitNoMinTag, txt::kClientInitNoMin,
                    &r.smallestAnte) ||
        !ReadAmount(gk::frame::kMaxBet, txt::kClientInitNoMaxTag, txt::kClientInitNoMax,
                    &r.largestAnte))
        return;
    // Until a round has been played, repeating the ante gives the smallest one.
    r.lastAnte = r.smallestAnte;
    r.ante = 0;
    Done(S::kSendBeginPlay);
}

// The table is reset only after the request is composed; otherwise each retry would clear it and
// speak again. Card values start at -1, which stands for no card. The voice is left out when the
// player has already asked to quit.
void Client::BeginRound() {
    if (!Compose(gk::frame::kBeginPlay))
        return;
    m_.buttonLog.ResetStepCounter();
    m_.view.jitter().Fill(m_.random);
    m_.view.ClearRound();
    m_.view.ShowShoe();
    m_.round = RoundValues{};
    m_.betPlaced = false;
    R().cards.fill(-1);
    if (R().quitRequest == 0)
        m_.Voice(txt::kAntePleaVoice);
    Go(S::kBeginPlaySent);
}

void Client::WaitBeginPlay() {
    if (!Answer(gk::frame::kBeginPlayAnswer, gk::frame::kBeginPlayInvalid,
                gk::frame::kBeginPlayNotOk))
        return;
    CSClientState& r = R();
    if (!ReadAmount(gk::frame::kMoneyAmount, txt::kBeginPlayNoMoneyTag, txt::kBeginPlayNoMoney,
                    &r.money))
        return;
    // Released here and not through Done, because the message box below blocks until it is closed
    // and the message should not be held meanwhile.
    Ep().ReleaseMessage();
    // A round costs three antes, the ante and a bet of twice as much. With a smallest ante of 5
    // the box appears below 15. It only informs; the round goes on to the ante.
    if (3 * r.smallestAnte > r.money)
        m_.platform.MessageBox(m_.shell->mainWindow, txt::kLowCredit, txt::kTitle, kInfoBox);
    MoneyWindow();
    // A value other than 0 from the button log replaces the last ante, and the value in use is
    // then written back. It is stored as a whole number, so a fraction is cut off.
    if (const int restored = m_.buttonLog.TakeStepValue(kValueLastAnte); restored != 0)
        r.lastAnte = restored;
    m_.buttonLog.RecordStepValue(kValueLastAnte, static_cast<int>(r.lastAnte));
    Go(S::kAnteSetup);
}

void Client::DisableAll() {
    // Relies on the order of the button ids from kBet1 to kNewGame. Each set-up calls this first
    // and then enables just what its state needs.
    m_.buttons->DisableRange(L::kBet1, L::kNewGame);
}

void Client::AnteSetup() {
    CSClientState& r = R();
    r.dealRequest = 0;
    DisableAll();
    // The ante may already be above 0 here, since the way back from kInvalidAnte keeps it.
    if (r.ante > 0)
        m_.buttons->Enable(L::kDeal);
    m_.buttons->Enable(L::kAnteSpot);
    m_.buttons->Enable(L::kExit);
    m_.buttons->RedrawAll();
    m_.status.SetStatus("%s", txt::kPlaceAnte);
    Go(S::kAntePhase);
}

void Client::AntePhase() {
    CSClientState& r = R();
    // Betting is switched on before MoneyWindow, which otherwise would neither subtract the ante
    // nor set the chip buttons.
    if (Enter()) {
        m_.betting = true;
        MoneyWindow();
    }
    if (r.quitRequest != 0) {
        LeaveBetting();
        Go(S::kSendEndPlayQuit);
        return;
    }
    if (r.dealRequest == 0)
        return;
    // The request is used up before the ante is checked, so a press with too small an ante is
    // dropped instead of dealing later when the ante grows.
    r.dealRequest = 0;
    if (r.ante < r.smallestAnte)
        return;
    LeaveBetting();
    m_.status.SetStatus("%s", "");
    m_.status.PrintStatusMsg("%s", "");
    // The money has to cover three antes. With 100, an ante of 30 gives 3.33 and is dealt, while
    // 40 gives 2.5 and brings the box.
    Go(r.money / r.ante >= 3 ? S::kSendFirstDeal : S::kInvalidAnte);
}

// With betting off, the chip methods return at once and MoneyWindow shows the money without taking
// the ante off it.
void Client::LeaveBetting() {
    m_.betting = false;
    DisableAll();
    m_.buttons->RedrawAll();
}

void Client::WaitFirstDeal() {
    if (!Answer(gk::frame::kFirstDealAnswer, gk::frame::kFirstDealInvalid,
                gk::frame::kFirstDealNotOk))
        return;
    CSClientState& r = R();
    if (!FindTag(txt::kFirstCards, txt::kFirstDealNoCards))
        return;
    // The numbers are taken as far as they parse; one that is no card is not drawn.
    int first[6] = {-1, -1, -1, -1, -1, -1};
    if (const std::string* value = Ep().CurrentValue())
        ScanNumberList(value->c_str(), first, 6);
    // Cards 0 to 4 form the first hand and card 5 opens the second. Cards 6 to 9 follow with the
    // answer to the bet.
    for (int i = 0; i < 6; ++i) r.cards[static_cast<std::size_t>(i)] = first[i];
    if (!ReadAmount(gk::frame::kMoneyLeft, txt::kFirstDealNoMoneyTag, txt::kFirstDealNoMoney,
                    &r.money))
        return;
    MoneyWindow();
    Done(S::kDealing);
}

void Client::WaitBet() {
    if (!Answer(txt::kPlayerBetAnswer, txt::kBetInvalid, txt::kBetNotOk))
        return;
    CSClientState& r = R();
    if (!FindTag(txt::kSecondCards, txt::kBetNoCards))
        return;
    int second[5] = {-1, -1, -1, -1, -1};
    // Starts from the present money, so there is a value if the list carries no balance.
    double balance = r.money;
    if (const std::string* value = Ep().CurrentValue())
        ScanNumberList(value->c_str(), second, 5, &balance);
    // The first four numbers are the remaining cards of the second hand and the fifth is the
    // result code that ShowResult switches on.
    for (int i = 0; i < 4; ++i) r.cards[static_cast<std::size_t>(6 + i)] = second[i];
    r.result = second[4];
    m_.round.betWinnings = balance;  // the balance after the showdown, until the result
    r.money -= 2 * r.ante;
    MoneyWindow();
    // Both orders need all ten cards, so they are worked out only now that the last four are
    // stored.
    r.displayOrder[0] = DisplayOrder({r.cards[0], r.cards[1], r.cards[2], r.cards[3], r.cards[4]});
    r.displayOrder[1] = DisplayOrder({r.cards[5], r.cards[6], r.cards[7], r.cards[8], r.cards[9]});
    Done(S::kTurnDealer);
}

void Client::ShowResult() {
    CSClientState& r = R();
    RoundValues& round = m_.round;
    // WaitBet left the balance in betWinnings. It is taken out and the field set to 0 first, so
    // that results without bet winnings do not keep a balance there.
    const double balance = round.betWinnings;
    round.betWinnings = 0;
    switch (r.result) {
        case kPlayerWins:
            m_.Voice(txt::kPlayerWinsVoice);
            round.anteWinnings = r.ante;
            m_.view.PlaceStack(kAnteWin, r.ante);
            // The balance includes the returned ante and bet and the ante winnings, 1 + 2 + 1 = 4
            // antes; the rest is what the bet won. With money 970, ante 10 and balance 1030, that
            // is 1030 - 970 - 40 = 20.
            round.betWinnings = balance - r.money - 4 * r.ante;
            // When the view does not place the stack, the amount is shown on the panel instead.
            if (!m_.view.PlaceStack(kBetWin, round.betWinnings))
                m_.view.ShowWinPanel(round.betWinnings);
            round.paid = true;
            break;
        // Here paid keeps the false that BeginRound gave it, and no winnings are placed.
        case kDealerWins:
            m_.Voice(txt::kDealerWinsVoice);
            break;
        case kNotQualified:
            m_.Voice(txt::kNotQualifiedVoice);
            round.anteWinnings = r.ante;
            m_.view.PlaceStack(kAnteWin, r.ante);
            round.paid = true;
            break;
        case kPush:
            m_.Voice(txt::kPushVoice);
            round.paid = true;
            break;
        default:
            break;
    }
    // Cleared only after the switch, which still needs the ante. The money is not changed here;
    // the answer to the next begin of play brings the new amount.
    r.ante = 0;
    Go(S::kRoundEndSetup);
}

void Client::RoundEndSetup() {
    // Cleared before the prompt appears, so only a press made from now on ends the wait.
    m_.continueFlag = false;
    DisableAll();
    m_.buttons->Enable(L::kExit);
    if (m_.options.newGameButton == 1) {
        m_.buttons->Enable(L::kNewGame);
        m_.status.SetStatus("%s", txt::kPressNewGame);
    } else {
        m_.status.SetStatus("%s", txt::kPressAnywhere);
    }
    m_.buttons->RedrawAll();
    Go(S::kWaitContinue);
}

// --- the ante -------------------------------------------------------------------------------

void Client::MoneyWindow() {
    CSClientState& r = R();
    // While betting, the ante is still part of r.money, so it is taken off for display. Afterwards
    // the amount is shown as it is.
    const double shown = m_.betting ? r.money - r.ante : r.money;
    m_.view.ShowMoney(shown);
    if (!m_.betting)
        return;
    // A chip can be pressed only if the money left covers it: with 30 left, 1, 5 and 25 are on,
    // 100 and 500 off.
    for (int i = 0; i < 5; ++i) {
        const int id = L::kBet1 + i;
        if (shown >= kChipValues[i])
            m_.buttons->Enable(id);
        else
            m_.buttons->Disable(id);
    }
    m_.buttons->RedrawAll();
}

void Client::AnteChanged() {
    CSClientState& r = R();
    // The ante is already changed when this runs; it brings the stack, the money field and the
    // buttons into line with it. The deal button needs at least the smallest ante.
    m_.view.PlaceStack(kAnte, r.ante);
    MoneyWindow();
    if (r.ante >= r.smallestAnte)
        m_.buttons->Enable(L::kDeal);
    else
        m_.buttons->Disable(L::kDeal);
    m_.buttons->RedrawAll();
}

double Client::ChipAddition(double chip) const {
    const CSClientState& r = m_.client;
    return gk::ChipAddition(r.ante, chip, {r.money, r.smallestAnte, r.largestAnte});
}

// Applies the same tests as AddChip but without changing anything or showing the box. Testing n >
// 0 first also keeps the divisor above 0.
bool Client::CanAddChip(double chip) const {
    const double n = ChipAddition(chip);
    return m_.betting && n > 0 && m_.client.money / (m_.client.ante + n) >= 3;
}

void Client::AddChip(double chip) {
    if (!m_.betting)
        return;
    CSClientState& r = R();
    // The third is checked on the ante the chip would give, after the cut to the largest.
    const double n = ChipAddition(chip);
    if (n <= 0)
        return;
    // With money 100, ante 30 and an addition of 5, 100 / 35 is about 2.86, so the box appears and
    // the ante stays at 30.
    if (r.money / (r.ante + n) < 3) {
        m_.platform.MessageBox(m_.shell->mainWindow, txt::kAnteThird, txt::kInvalidAnteTitle,
                               kInfoBox);
        return;
    }
    r.ante += n;
    AnteChanged();
}

bool Client::CanRemoveChip() const {
    return m_.betting && m_.client.ante > 0;
}

void Client::RemoveChip(double chip) {
    if (!CanRemoveChip())
        return;
    CSClientState& r = R();
    // A chip worth as much as the ante or more empties it: with an ante of 3, removing 5 gives 0,
    // never a negative amount.
    r.ante = r.ante > chip ? r.ante - chip : 0;
    AnteChanged();
}

void Client::RemoveTopChip() {
    RemoveChip(gk::TopChip(R().ante));
}

bool Client::RepeatWouldChange() const {
    const CSClientState& r = m_.client;
    if (!m_.betting || r.lastAnte == 0)
        return false;
    // Has to stay the same sum as in RepeatLastAnte, or the answer given here would not match what
    // the repeat does.
    const double ante = 3 * r.lastAnte > r.money ? std::floor(r.money / 3) : r.lastAnte;
    return ante != r.ante;
}

void Client::RepeatLastAnte() {
    CSClientState& r = R();
    if (!m_.betting || r.lastAnte == 0)
        return;
    // If three times the last ante is more than the money, the largest whole ante that fits is
    // taken. With a last ante of 50 and money 100, that is 100 / 3 rounded down, 33.
    r.ante = 3 * r.lastAnte > r.money ? std::floor(r.money / 3) : r.lastAnte;
    AnteChanged();
}

// Only remembers the ante and raises the request; AntePhase checks the amounts and moves on at its
// next step.
void Client::Deal() {
    CSClientState& r = R();
    r.lastAnte = r.ante;
    r.dealRequest = 1;
}

}  // namespace cs
