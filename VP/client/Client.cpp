/*
 * Plays the player's side of a video poker game against a server, one state a step. After the
 * client-init exchange each round runs begin-play, betting, first deal, holds, final deal and
 * end-play, then starts again at begin-play; a quit during betting leads through end-play and
 * client-exit to the shell's ending. Each exchange takes three states: begin the message, send it,
 * wait for the answer. The pots, the hand and the player's requests are kept in the shared client
 * record, and the money operations work on them only while bettingPhase is set.
 */
#include "VP/client/Client.h"

#include <cmath>

#include "VP/client/MoneyRules.h"
#include "VP/module/VpContext.h"
#include "VP/protocol/Texts.h"
#include "VP/table/TableLayout.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/shell/ModuleShell.h"

namespace vp {

namespace L = layout;
namespace F = gk::frame;

namespace {

constexpr const char* kChooseText = "Choose!";
constexpr const char* kHoldAndDealText = "Hold and Deal...";

}  // namespace

Client::Client(VpContext& m) : m_(m) {}

ClientRecord& Client::R() {
    return m_.client;
}

// Runs one state and then retries the endpoint's wake. The result is 0 until a leaving state
// returns what the shell's ending step reports.
int Client::Step() {
    if (!exchange_)
        exchange_.emplace(m_.ClientEndpoint());
    const int result = Run();
    m_.ClientEndpoint().RetryWake();
    return result;
}

// Puts the client into kFatalLeaving at once, so a caller must return straight after it: a later
// Go would replace that state and the game would play on.
void Client::Fail(std::string_view text) {
    R().message.assign(text);
    // The box is shown while the offending answer is held, so it can quote the server.
    gk::BeginFatalEnding(*m_.shell, text);
    Ex().Done();
    Go(ClientState::kFatalLeaving);
}

void Client::Failed() {
    Fail(Ex().failure());
}

// --- the exchange ---------------------------------------------------------------------------

bool Client::Begin(std::string_view command) {
    return Ex().Begin(command);
}

// When Send does not succeed the state stays, and the same message is tried again on the next
// step.
void Client::Sent(ClientState next) {
    if (Ex().Send())
        Go(next);
}

// False means either that no answer is there yet or that it was wrong; in the second case Failed
// has already changed the state, so callers just return. On true the answer stays held for reading
// until Done.
bool Client::Answer(const gk::Expected& expected) {
    if (!Ex().Arrived())
        return false;
    if (Ex().Check(expected))
        return true;
    Failed();
    return false;
}

// Only a missing tag is fatal here, and then Failed has already been called.
bool Client::ReadLong(std::string_view tag, long* n, std::string_view noTag) {
    if (!Ex().Find(tag, noTag)) {
        Failed();
        return false;
    }
    // The number that parses is taken as it is; one that does not leaves 0.
    *n = 0;
    gk::ReadLongValue(Ex().endpoint(), n);
    return true;
}

// Each card goes into the hand as soon as it is read, so a failure at the third place leaves the
// first two already replaced. The hold flags are not touched.
bool Client::ReadCards() {
    for (int i = 0; i < L::kCardPlaces; ++i) {
        if (!Ex().Find(txt::kCardTags[i], txt::kCantFindCardTag[i])) {
            Failed();
            return false;
        }
        // Any pair of numbers is taken; a card that is none is drawn as the back.
        int suit = 0, value = 0;
        if (gk::ReadCardTags(Ex().endpoint(), &suit, &value) == 0) {
            Fail(txt::kCantGetCardData[i]);
            return false;
        }
        R().hand[static_cast<unsigned>(i)].card = {suit, value};
    }
    return true;
}

void Client::Done(ClientState next) {
    Ex().Done();
    Go(next);
}

// --- buttons and windows --------------------------------------------------------------------

void Client::DisableGameButtons() {
    m_.buttons->DisableRange(L::kCashOut, L::kExit);
    m_.buttons->RedrawAll();
}

// Shows the pots and brings the buttons that depend on them up to date. The bet is counted in
// coins and is multiplied by the coin value for display, so 5 coins at 0.25 show as 1.25; the
// other amounts are passed as stored.
void Client::ShowMoney(bool showLastBet) {
    const Pots& p = R().pots;
    const double coins = showLastBet ? p.lastBet : p.bet;
    m_.view.ShowMoney({p.money, p.won, p.credits, coins * m_.CoinValue()});
    gk::ButtonTable& b = *m_.buttons;
    // The insert buttons start disabled and only those InsertCovered accepts for the present pots
    // come back, so this must run again after each change of the pots.
    for (int id = L::kInsert1; id <= L::kInsert500; ++id) b.Disable(id);
    if (m_.bettingPhase) {
        for (int id = L::kCoinQuarter; id <= L::kCoinFive; ++id) b.Enable(id);
        for (int id = L::kInsert1; id <= L::kInsert500; ++id)
            if (InsertCovered(p, L::kInsertDollars[static_cast<unsigned>(id - L::kInsert1)]))
                b.Enable(id);
    }
    // No hand code is passed here, so a caller that wants another row sets the pay table itself
    // afterwards, as TurnDown does with 0 and FinishDraw with the hand code.
    m_.view.payTable.Set(static_cast<int>(coins), PayTableHighlight::kKeepRow);
    b.RedrawAll();
    b.UpdateCursor();
}

// The buttons set here are redrawn by ShowMoney, which must therefore come last. Outside the
// betting phase only the money is shown.
void Client::RefreshBetting(bool showLastBet) {
    if (m_.bettingPhase) {
        const BettingButtons on = BettingButtonsFor(R().pots, m_.CoinValue());
        gk::ButtonTable& b = *m_.buttons;
        auto set = [&b](int id, bool enabled) { enabled ? b.Enable(id) : b.Disable(id); };
        set(L::kDeal, on.deal);
        set(L::kCashOut, on.cashOut);
        set(L::kBetOne, on.betOne);
        set(L::kBetMax, on.betMax);
        b.Enable(L::kExit);
    }
    ShowMoney(showLastBet);
}

// Clears the last hand's result and turns its cards to their backs. With animate the first call
// starts the flip and further calls only advance it, the cards staying in the record until
// StepTurnDown sees the end. Without animate the backs are drawn at once, in every place or just
// where a card lay.
void Client::TurnDown(bool animate, bool allPlaces) {
    if (turningDown_ && animate) {
        StepTurnDown();
        return;
    }
    Pots& p = R().pots;
    // A lastBet above 0 marks the first action since the last hand, when the old bet goes. Later
    // actions find lastBet at 0 and leave the bet being built up: after one coin is bet, a second
    // call keeps that coin.
    if (p.lastBet > 0)
        p.bet = p.lastBet = 0;
    p.won = 0;
    R().handCode = 0;
    ShowMoney(false);
    m_.view.payTable.Set(0, 0);
    std::array<bool, L::kCardPlaces> faces{};
    bool any = false;
    for (int i = 0; i < L::kCardPlaces; ++i) {
        // A place without a valid card has no face to turn down, so it takes no part in the flip.
        faces[static_cast<unsigned>(i)] = R().hand[static_cast<unsigned>(i)].card.IsValid();
        any = any || faces[static_cast<unsigned>(i)];
    }
    if (animate && any) {
        m_.view.StartFlip(FlipKind::kTurnDownBeforeBet, CardFlip::Staggered(faces), m_.flipSound);
        m_.flipSound = false;
        turningDown_ = true;
        return;
    }
    // An unanimated call during a running flip, such as a press of Deal, cancels it. The flip may
    // have left places half turned, so all of them are redrawn.
    if (turningDown_) {
        m_.view.CancelFlip(m_);
        turningDown_ = false;
        allPlaces = true;
    }
    for (int i = 0; i < L::kCardPlaces; ++i)
        if (allPlaces || faces[static_cast<unsigned>(i)]) {
            R().hand[static_cast<unsigned>(i)] = {};
            m_.view.SetPlace(i, {});
            m_.view.DrawPlace(i);
        }
}

// The cards are forgotten only when the flip has ended, as TurnDown keeps them in the record while
// it runs.
void Client::StepTurnDown() {
    if (!turningDown_ || !m_.view.StepFlip(m_))
        return;
    turningDown_ = false;
    for (int i = 0; i < L::kCardPlaces; ++i) {
        R().hand[static_cast<unsigned>(i)] = {};
        m_.view.SetPlace(i, {});
    }
}

// --- the money operations -------------------------------------------------------------------

void Client::Insert(int dollars) {
    if (!m_.bettingPhase)
        return;
    // Comes before the pots are changed: it zeroes the old bet and win, and coming later it could
    // wipe out what this action adds.
    TurnDown(m_.AnimationsOn(), false);
    if (m_.AnimationsOn())
        m_.view.coinIn.Start(m_);
    InsertDollars(R().pots, dollars);
    RefreshBetting(false);
}

void Client::Bet(int coins) {
    if (!m_.bettingPhase)
        return;
    TurnDown(m_.AnimationsOn(), false);
    BetCoins(R().pots, coins, m_.CoinValue());
    RefreshBetting(false);
}

void Client::CashOut() {
    if (!m_.bettingPhase)
        return;
    // The payout is started first because it needs the credits as they stand before the cash-out
    // changes the pots.
    if (R().pots.credits != 0 && m_.AnimationsOn())
        m_.view.payout.Start(R().pots.credits, m_.CoinValue(), m_);
    // The qualifier is needed: inside this method a plain CashOut would name the method itself and
    // not the money rule.
    vp::CashOut(R().pots);
    RefreshBetting(false);
}

void Client::SetCoinValue(int index) {
    if (!m_.bettingPhase || index < 0 || index >= static_cast<int>(L::kCoinValues.size()))
        return;
    // The old index, and the old value given to ChangeCoinValue, have to be taken before the
    // option is overwritten below.
    const int old = CoinValueIndex(m_.CoinValue());
    ChangeCoinValue(R().pots, m_.CoinValue());
    m_.machineOptions.coinValue = L::kCoinValues[static_cast<unsigned>(index)];
    m_.view.ShowCoinValue(old, index);
    TurnDown(false, true);
    RefreshBetting(false);
}

// HoldSetup enables the five Hold buttons together, so the first stands for all. Before the button
// table exists the answer is false.
bool Client::HoldPhase() const {
    return m_.buttons != nullptr && m_.buttons->Enabled(L::kHold1);
}

// --- the states -----------------------------------------------------------------------------

void Client::ApplyRestoreValues() {
    // Puts back the values of a replayed button log, then records the current ones for this round.
    // The order matters, since what is recorded must include what was restored.
    gk::ButtonLog& log = m_.buttonLog;
    Pots& p = R().pots;
    bool taken = false;
    auto take = [&](int key, double* field) {
        const float v = log.TakeReplayValue(key);
        // Zero counts as no value, so a field keeps what it has: with 80 in the log a money of 100
        // becomes 80, with 0 it stays 100.
        if (v != 0.0f) {
            *field = v;
            taken = true;
        }
    };
    // Read before the coin value may be replaced, so that the view can be told both the old and
    // the new one.
    const int oldCoin = CoinValueIndex(m_.CoinValue());
    take(kValueBet, &p.bet);
    take(kValueCredits, &p.credits);
    take(kValueCoinValue, &m_.machineOptions.coinValue);
    take(kValueMoney, &p.money);
    if (taken) {
        m_.view.ShowCoinValue(oldCoin, CoinValueIndex(m_.CoinValue()));
        TurnDown(false, true);
        RefreshBetting(true);
    }
    // The log holds floats, so a large amount loses its last digits on the way through it.
    log.RecordValue(kValueBet, static_cast<float>(p.bet));
    log.RecordValue(kValueCredits, static_cast<float>(p.credits));
    log.RecordValue(kValueCoinValue, static_cast<float>(m_.CoinValue()));
    log.RecordValue(kValueMoney, static_cast<float>(p.money));
}

void Client::BetSetup() {
    R().ClearInput();
    DisableGameButtons();
    m_.status.SetStatus("%s", kChooseText);
    // Makes Betting do its entry work once, on the next step; until then the buttons stay
    // disabled.
    enteredBetting_ = false;
    Go(ClientState::kBetting);
}

void Client::Betting() {
    if (!enteredBetting_) {
        enteredBetting_ = true;
        m_.bettingPhase = true;
        RefreshBetting(true);
    }
    // Deal is tested before quit and returns, so when both requests are set the hand is dealt.
    if (R().dealRequest != 0) {
        TurnDown(false, true);
        R().pots.won = 0;
        R().handCode = 0;
        ShowMoney(false);
        // Follows ShowMoney, which still sees the betting phase and enables the coin and insert
        // buttons again.
        DisableGameButtons();
        // From here on Insert, Bet, CashOut and SetCoinValue do nothing, so the bet cannot change
        // between the deal and its message.
        m_.bettingPhase = false;
        R().ClearInput();
        Go(ClientState::kSendFirstDeal);
        return;
    }
    if (R().quitRequest != 0) {
        m_.bettingPhase = false;
        Go(ClientState::kSendEndPlayQuit);
    }
}

// Sets the five places and starts a staggered flip over them. With notHeldOnly the held cards stay
// still: holds on places 0 and 3 give a flip of 1, 2 and 4. With animations off only the places
// are set, and drawing is left to a later state.
void Client::StaggerFlip(FlipKind kind, bool notHeldOnly) {
    std::array<bool, L::kCardPlaces> animate{};
    for (int i = 0; i < L::kCardPlaces; ++i)
        animate[static_cast<unsigned>(i)] =
            !notHeldOnly || R().hand[static_cast<unsigned>(i)].hold == 0;
    for (int i = 0; i < L::kCardPlaces; ++i) {
        const auto& h = R().hand[static_cast<unsigned>(i)];
        // A turn-down shows the old faces first; the deal and draw turn to the new ones.
        m_.view.SetPlace(i, {h.card, h.hold != 0});
    }
    m_.flipSound = true;
    if (m_.AnimationsOn()) {
        m_.view.StartFlip(kind, CardFlip::Staggered(animate), m_.flipSound);
        m_.flipSound = false;
    }
}

void Client::Animate(ClientState next) {
    // Waits while the flip still has steps to go. Animations switched off in the middle end the
    // wait at once, so the game cannot hang on a flip.
    if (m_.AnimationsOn() && m_.view.Flip().Running() && !m_.view.StepFlip(m_))
        return;
    Go(next);
}

void Client::WaitFirstDeal() {
    if (!Answer({F::kFirstDealAnswer, F::kFirstDealInvalid, F::kFirstDealNotOk}))
        return;
    long code = 0;
    // The second reader runs only if the first succeeded, and whichever fails has already ended
    // the game, so nothing more is done here.
    if (!ReadLong(txt::kWonNr, &code, txt::kFirstDealNoWonNr) || !ReadCards())
        return;
    R().handCode = static_cast<std::int32_t>(code);
    // A new hand starts with nothing held; otherwise the holds of an unfinished hand would be
    // carried over.
    for (auto& h : R().hand) h.hold = 0;
    Done(ClientState::kDealFlipSetup);
}

void Client::DealFlipSetup() {
    StaggerFlip(FlipKind::kDeal, false);
    Go(ClientState::kDealAnimation);
}

void Client::HoldSetup() {
    // Drops the request that started this hand. Left set, it would make Holding go on to the draw
    // before the player could choose.
    R().ClearInput();
    DisableGameButtons();
    for (int id = L::kHold1; id <= L::kHold5; ++id) m_.buttons->Enable(id);
    m_.buttons->Enable(L::kDeal);
    m_.buttons->RedrawAll();
    m_.buttons->UpdateCursor();
    m_.status.SetStatus("%s", kHoldAndDealText);
    Go(ClientState::kHolding);
}

void Client::Holding() {
    for (int i = 0; i < L::kCardPlaces; ++i) {
        auto& request = R().holdRequests[static_cast<unsigned>(i)];
        if (request == 0)
            continue;
        // Cleared before it is carried out, so that one press switches the hold once and not on
        // every step.
        request = 0;
        auto& h = R().hand[static_cast<unsigned>(i)];
        h.hold = h.hold != 0 ? 0 : 1;
        m_.view.SetPlace(i, {h.card, h.hold != 0});
        m_.view.DrawPlace(i);
    }
    // Tested after the holds, so a card picked in the same step as Deal is still counted.
    if (R().dealRequest != 0) {
        DisableGameButtons();
        Go(ClientState::kHoldsDone);
    }
}

void Client::HoldsDone() {
    DisableGameButtons();
    m_.buttons->RedrawAll();
    ShowMoney(false);
    // Only the cards to be replaced are turned down, still with their old faces, since the final
    // deal has not been asked for yet.
    StaggerFlip(FlipKind::kTurnDownAfterHold, true);
    Go(ClientState::kFinalDealAnimBack);
}

void Client::WaitFinalDeal() {
    if (!Answer({txt::kFinalDealAnswer, txt::kFinalDealWrongAnswer, txt::kFinalDealNotOk}))
        return;
    long code = 0;
    // The money values are read into locals and the pots are changed only when all of them are
    // there. The cards, however, go straight into the hand.
    double won = 0, left = 0;
    if (!ReadCards() || !ReadLong(txt::kWonNr, &code, txt::kFinalDealNoWonNr))
        return;
    if (!Ex().ReadMoney(txt::kMoneyWon, &won, txt::kFinalDealNoMoneyWon,
                        txt::kFinalDealBadMoneyWon) ||
        !Ex().ReadMoney(F::kMoneyLeft, &left, txt::kFinalDealNoMoneyLeft,
                        txt::kFinalDealBadMoneyLeft)) {
        // Unlike ReadLong and ReadCards, ReadMoney does not end the game by itself, so its failure
        // is passed on here.
        Failed();
        return;
    }
    R().handCode = static_cast<std::int32_t>(code);
    R().pots.won = won;
    BookHand(R().pots, won, left);
    Done(ClientState::kDrawFlipSetup);
}

void Client::DrawFlipSetup() {
    ShowMoney(false);
    StaggerFlip(FlipKind::kDraw, true);
    Go(ClientState::kDrawAnimation);
}

void Client::FinishDraw() {
    if (m_.AnimationsOn() && m_.view.Flip().Running() && !m_.view.StepFlip(m_))
        return;
    for (int i = 0; i < L::kCardPlaces; ++i) {
        auto& h = R().hand[static_cast<unsigned>(i)];
        // The hold flags are kept up to this point because the draw flip needed them to choose its
        // cards. A held card was not in that flip, so it is redrawn here without its hold mark;
        // with animations off every place is drawn.
        const bool wasHeld = h.hold != 0;
        h.hold = 0;
        m_.view.SetPlace(i, {h.card, false});
        if (wasHeld || !m_.AnimationsOn())
            m_.view.DrawPlace(i);
    }
    const int coins = static_cast<int>(R().pots.bet);
    m_.view.payTable.Set(coins, R().handCode);
    if (R().pots.won != 0 && m_.AnimationsOn())
        m_.view.payout.Start(R().pots.won, m_.CoinValue(), m_);
    Go(ClientState::kSendEndPlay);
}

int Client::Run() {
    ClientRecord& r = R();
    switch (r.state) {
        case ClientState::kSendClientInit:
            if (Begin(F::kClientInit)) {
                // The bets start at zero, so the first begin-play moves a zero into lastBet.
                r.pots.bet = r.pots.lastBet = r.pots.won = 0;
                r.handCode = 0;
                Go(ClientState::kClientInitSent);
            }
            return 0;
        case ClientState::kClientInitSent:
            Sent(ClientState::kWaitClientInitAnswer);
            return 0;
        case ClientState::kWaitClientInitAnswer:
            if (Answer({F::kClientInitAnswer, F::kClientInitInvalid, F::kClientInitNotOk})) {
                if (!Ex().ReadMoney(F::kMoneyAmount, &r.pots.money, F::kClientInitNoMoneyTag,
                                    F::kClientInitNoMoney)) {
                    Failed();
                    return 0;
                }
                Done(ClientState::kSendBeginPlay);
            }
            return 0;
        case ClientState::kSendBeginPlay:
            if (Begin(F::kBeginPlay)) {
                m_.buttonLog.ResetStepCounter();
                // Belongs inside the Begin test, because the state repeats until Begin succeeds.
                // After a 5-coin hand one pass gives lastBet 5 and bet 0; a second pass would make
                // lastBet 0 as well.
                r.pots.lastBet = r.pots.bet;
                r.pots.bet = 0;
                Go(ClientState::kBeginPlaySent);
            }
            return 0;
        case ClientState::kBeginPlaySent:
            Sent(ClientState::kWaitBeginPlay);
            return 0;
        case ClientState::kWaitBeginPlay:
            if (Answer({F::kBeginPlayAnswer, F::kBeginPlayInvalid, F::kBeginPlayNotOk})) {
                Ex().Done();
                ShowMoney(true);
                // Runs once the begin-play answer is released and the last bet shown, and before
                // betting opens, so restored amounts are in place when the buttons are chosen.
                ApplyRestoreValues();
                Go(ClientState::kBetSetup);
            }
            return 0;
        case ClientState::kBetSetup:
            BetSetup();
            return 0;
        case ClientState::kBetting:
            Betting();
            return 0;
        case ClientState::kSendFirstDeal:
            if (Begin(F::kFirstDeal)) {
                gk::AddMoneyTag(Ex().endpoint(), F::kBet, r.pots.bet);
                gk::AddMoneyTag(Ex().endpoint(), txt::kCoinValue, m_.CoinValue());
                Go(ClientState::kFirstDealSent);
            }
            return 0;
        case ClientState::kFirstDealSent:
            Sent(ClientState::kWaitFirstDeal);
            return 0;
        case ClientState::kWaitFirstDeal:
            WaitFirstDeal();
            return 0;
        case ClientState::kDealFlipSetup:
            DealFlipSetup();
            return 0;
        case ClientState::kDealAnimation:
            if (m_.AnimationsOn() && m_.view.Flip().Running() && !m_.view.StepFlip(m_))
                return 0;
            // Without animations no flip has drawn the dealt cards, so they are drawn here in one
            // go.
            if (!m_.AnimationsOn())
                m_.view.DrawAllPlaces();
            m_.view.payTable.Set(static_cast<int>(r.pots.bet), r.handCode);
            Go(ClientState::kHoldSetup);
            return 0;
        case ClientState::kHoldSetup:
            HoldSetup();
            return 0;
        case ClientState::kHolding:
            Holding();
            return 0;
        case ClientState::kHoldsDone:
            HoldsDone();
            return 0;
        case ClientState::kFinalDealAnimBack:
            Animate(ClientState::kSendFinalDeal);
            return 0;
        case ClientState::kSendFinalDeal:
            if (Begin(txt::kFinalDeal)) {
                // The hold flags still stand as the player left them, and each place sends its own
                // yes or no.
                for (int i = 0; i < L::kCardPlaces; ++i)
                    Ex().endpoint().AddYesNo(txt::kHoldTags[i],
                                             r.hand[static_cast<unsigned>(i)].hold);
                Go(ClientState::kFinalDealSent);
            }
            return 0;
        case ClientState::kFinalDealSent:
            Sent(ClientState::kWaitFinalDealAnswer);
            return 0;
        case ClientState::kWaitFinalDealAnswer:
            WaitFinalDeal();
            return 0;
        case ClientState::kDrawFlipSetup:
            DrawFlipSetup();
            return 0;
        case ClientState::kDrawAnimation:
            FinishDraw();
            return 0;
        case ClientState::kSendEndPlay:
            if (Begin(F::kEndPlay))
                Go(ClientState::kEndPlaySent);
            return 0;
        case ClientState::kEndPlaySent:
            Sent(ClientState::kWaitEndPlayAnswer);
            return 0;
        case ClientState::kWaitEndPlayAnswer:
            // The next round starts at begin-play without another client-init, so the money is
            // carried on from the booked hand.
            if (Answer({F::kEndPlayAnswer, F::kEndPlayInvalid, F::kEndPlayNotOk}))
                Done(ClientState::kSendBeginPlay);
            return 0;
        case ClientState::kSendEndPlayQuit:
            if (Begin(F::kEndPlay))
                Go(ClientState::kEndPlayQuitSent);
            return 0;
        case ClientState::kEndPlayQuitSent:
            Sent(ClientState::kWaitEndPlayQuitAnswer);
            return 0;
        case ClientState::kWaitEndPlayQuitAnswer:
            if (Answer({F::kEndPlayAnswer, F::kEndPlayQuitInvalid, F::kEndPlayQuitNotOk}))
                Done(ClientState::kSendClientExit);
            return 0;
        case ClientState::kSendClientExit:
            if (Begin(F::kClientExit))
                Go(ClientState::kClientExitSent);
            return 0;
        case ClientState::kClientExitSent:
            Sent(ClientState::kWaitClientExitAnswer);
            return 0;
        case ClientState::kWaitClientExitAnswer:
            if (Answer({F::kClientExitAnswer, F::kClientExitInvalid, F::kClientExitNotOk}))
                Done(ClientState::kSaveOptions);
            return 0;
        case ClientState::kSaveOptions:
            // Called once, before the repeated EndingStep calls of kLeaving.
            gk::BeginNormalEnding(*m_.shell);
            Go(ClientState::kLeaving);
            return 0;
        case ClientState::kLeaving:
        case ClientState::kFatalLeaving:
            return gk::EndingStep(*m_.shell);
        case ClientState::kFatal:
        case ClientState::kFatalBox:
            Fail(r.message);
            return 0;
    }
    return 0;
}

}  // namespace vp
