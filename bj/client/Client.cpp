/*
 * Plays the client's side of a round as a state machine that is stepped again and again. Each step
 * runs the handler of the state in the record, which returns at once when a message cannot go out
 * yet, an answer has not arrived or the view is still moving, and so is tried again on the next
 * step. Requests and answers alternate: a send state composes a message, and the wait state after
 * it checks the answer, reads it and releases it. A failed check ends in kFatal. The betting
 * methods change the bet and the request flags that Betting acts on.
 */
#include "bj/client/Client.h"

#include "bj/module/BjContext.h"
#include "bj/protocol/Texts.h"
#include "bj/table/Buttons.h"
#include "bj/table/TableLayout.h"
#include "gamekit/client/Exchange.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/shell/ModuleShell.h"
#include "gamekit/table/Betting.h"

namespace bj {

ClientRecord& Client::R() {
    return m_.client;
}

const ClientRecord& Client::R() const {
    return m_.client;
}

gk::Endpoint& Client::Ep() {
    return m_.ClientEndpoint();
}

int Client::Step() {
    return Run();
}

// Clearing entered_ makes Enter answer true once more, so the next state's one-time work runs even
// if the machine goes back to the same state.
void Client::Go(ClientState next) {
    R().state = next;
    entered_ = false;
    phase_ = 0;
}

// True on the first call after Go and false until the next one; a handler puts behind it what must
// happen once per visit, such as queueing cards.
bool Client::Enter() {
    if (entered_)
        return false;
    entered_ = true;
    return true;
}

bool Client::Idle() const {
    return !m_.view.Busy();
}

void Client::Fail(std::string_view text) {
    R().errorText.assign(text);
    gk::BeginFatalEnding(*m_.shell, text);
    // A failure can come before an answer was taken or while one is held, so the message is
    // released only in the second case.
    if (Ep().recvAllocated() == gk::Endpoint::kRecvHolding)
        Ep().ReleaseMessage();
    // Drops a message that was composed but not yet sent, so that a later Send would start with a
    // new one.
    sending_ = false;
    Go(ClientState::kFatal);
}

// --- the exchange ---------------------------------------------------------------------------

bool Client::Send(const std::function<void(gk::Endpoint&)>& compose) {
    gk::Exchange exchange(Ep());
    Ep().RetryWake();
    // sending_ remembers across steps that the message is already composed. If it cannot be sent
    // now, the next call skips compose and only tries to send again. Callers rely on this: they
    // clear stacks, reset the table or start a voice inside compose, and those things happen once
    // per message.
    if (!sending_) {
        if (!exchange.Begin())
            return false;
        compose(Ep());
        sending_ = true;
    }
    if (!exchange.Send())
        return false;
    sending_ = false;
    return true;
}

bool Client::SendCommand(std::string_view command) {
    return Send([command](gk::Endpoint& ep) { ep.SetCommand(command); });
}

// False means either that nothing has arrived yet or that the check failed and Fail has already
// moved to kFatal; in both cases the caller must simply return. After true the message is still
// held, so that ReadMoney and ReadCard can take values from it, and the caller has to release it,
// usually through Done.
bool Client::Answer(std::string_view name, std::string_view invalid, std::string_view notOk) {
    gk::Exchange exchange(Ep());
    Ep().RetryWake();
    if (!exchange.Arrived())
        return false;
    return exchange.Check({name, invalid, notOk}) || Failed(exchange);
}

bool Client::ReadMoney(std::string_view tag, std::string_view noTag, std::string_view noData,
                       double* amount) {
    gk::Exchange exchange(Ep());
    return exchange.ReadMoney(tag, amount, noTag, noData) || Failed(exchange);
}

bool Client::ReadCard(std::string_view tag, std::string_view noTag, std::string_view noData,
                      gk::CardPile* into) {
    gk::Exchange exchange(Ep());
    return exchange.ReadCardInto(tag, into, noTag, noData, noData) || Failed(exchange);
}

// The result is false every time, so that a read or check can end in "|| Failed(exchange)" and
// report its failure in one expression.
bool Client::Failed(const gk::Exchange& exchange) {
    Fail(exchange.failure());
    return false;
}

// For states that hold a checked answer: the message is released before the next state can begin a
// request of its own.
void Client::Done(ClientState next) {
    Ep().ReleaseMessage();
    Go(next);
}

// --- the states -----------------------------------------------------------------------------

int Client::Run() {
    using S = ClientState;
    // Only the two ending states return what EndingStep gives; the others leave the switch and
    // return 0.
    switch (R().state) {
        case S::kSendClientInit:
            SendClientInit();
            break;
        case S::kWaitClientInitAnswer:
            WaitClientInit();
            break;
        case S::kSendBeginPlay:
            SendBeginPlay();
            break;
        case S::kWaitBeginPlayAnswer:
            WaitBeginPlay();
            break;
        case S::kBetSetup:
            BetSetup();
            break;
        case S::kBetting:
            Betting();
            break;
        case S::kSendFirstDeal:
            if (Send([this](gk::Endpoint& ep) {
                    ep.SetCommand(gk::frame::kFirstDeal);
                    gk::AddMoneyTag(ep, gk::frame::kBet, R().bet);
                }))
                Go(S::kWaitFirstDeal);
            break;
        case S::kWaitFirstDeal:
            WaitFirstDeal();
            break;
        case S::kDealing:
            Dealing();
            break;
        case S::kTurnSetup:
            TurnSetup();
            break;
        case S::kPlayerTurn:
            PlayerTurn();
            break;
        case S::kSendStand:
            if (SendCommand(txt::kPlayerStand))
                Go(S::kWaitStandAnswer);
            break;
        case S::kWaitStandAnswer:
            WaitStand();
            break;
        case S::kSendHit:
            if (SendCommand(txt::kPlayerHit))
                Go(S::kWaitHitAnswer);
            break;
        case S::kWaitHitAnswer:
            WaitHit();
            break;
        case S::kHitCard:
            // The missing cards are queued on the first step of the visit; the later steps just
            // wait for the view to come to rest before the turn goes on.
            if (Enter())
                QueueMissingCards(CurrentPlace(), R().current);
            if (Idle())
                Go(S::kTurnSetup);
            break;
        case S::kSendDouble:
            if (SendCommand(txt::kDouble))
                Go(S::kWaitDoubleAnswer);
            break;
        case S::kWaitDoubleAnswer:
            WaitDouble();
            break;
        case S::kSplitMove:
            SplitMove();
            break;
        case S::kSendSplit:
            SendSplit();
            break;
        case S::kWaitSplitAnswer:
            WaitSplit();
            break;
        case S::kSplitDeal:
            SplitDeal();
            break;
        case S::kNextHand:
            NextHand();
            break;
        case S::kLastCard:
            LastCard();
            break;
        case S::kBustCard:
            BustCard();
            break;
        case S::kSendInsurance:
            SendInsurance();
            break;
        case S::kWaitInsuranceAnswer:
            WaitInsurance();
            break;
        case S::kSendWantDealerCards:
            if (SendCommand(txt::kWantDealerCards))
                Go(S::kWaitWantDealerCardsAnswer);
            break;
        case S::kWaitWantDealerCardsAnswer:
            WaitDealerCards();
            break;
        case S::kDealerPlay:
            DealerPlay();
            break;
        case S::kSettle:
            Settle();
            break;
        case S::kResultPrompt:
            ResultPrompt();
            break;
        case S::kWaitContinue:
            WaitContinue();
            break;
        case S::kPayout:
            Payout();
            break;
        case S::kCollect:
            Collect();
            break;
        case S::kSendEndPlay:
            SendEndPlay();
            break;
        case S::kWaitEndPlayAnswer:
            // The next round starts from here with a new begin-play request, without repeating the
            // client init, so the bet limits read there stay in force.
            if (Answer(gk::frame::kEndPlayAnswer, gk::frame::kEndPlayInvalid,
                       gk::frame::kEndPlayNotOk))
                Done(S::kSendBeginPlay);
            break;
        // Leaving takes two exchanges: the play is ended first, and its answer leads on to the
        // client exit instead of to another round.
        case S::kSendEndPlayQuit:
            if (SendCommand(gk::frame::kEndPlay))
                Go(S::kWaitEndPlayQuitAnswer);
            break;
        case S::kWaitEndPlayQuitAnswer:
            if (Answer(gk::frame::kEndPlayAnswer, gk::frame::kEndPlayQuitInvalid,
                       gk::frame::kEndPlayQuitNotOk))
                Done(S::kSendClientExit);
            break;
        case S::kSendClientExit:
            if (SendCommand(gk::frame::kClientExit))
                Go(S::kWaitClientExitAnswer);
            break;
        case S::kWaitClientExitAnswer:
            if (Answer(gk::frame::kClientExitAnswer, gk::frame::kClientExitInvalid,
                       gk::frame::kClientExitNotOk))
                Done(S::kLeaving);
            break;
        case S::kLeaving:
            return Leaving();
        case S::kFatal:
            return gk::EndingStep(*m_.shell);
    }
    return 0;
}

void Client::SendClientInit() {
    // The stacks are cleared in the record and in the view together, inside compose, so a send
    // that has to be retried does not clear them again.
    if (Send([this](gk::Endpoint& ep) {
            for (double& chips : R().chips) chips = 0;
            m_.view.ClearStacks();
            m_.status.ShowModeText(m_.shell->account.mode);
            ep.SetCommand(gk::frame::kClientInit);
        }))
        Go(ClientState::kWaitClientInitAnswer);
}

void Client::WaitClientInit() {
    if (!Answer(gk::frame::kClientInitAnswer, gk::frame::kClientInitInvalid,
                gk::frame::kClientInitNotOk))
        return;
    ClientRecord& r = R();
    // The chain stops at the first value that cannot be read. Fail has then already set kFatal, so
    // the handler must return without reaching Done, which would replace that state.
    if (!ReadMoney(gk::frame::kMoneyAmount, gk::frame::kClientInitNoMoneyTag,
                   gk::frame::kClientInitNoMoney, &r.moneyLeft) ||
        !ReadMoney(gk::frame::kMinBet, txt::kClientInitNoMinBetTag, txt::kClientInitNoMinBet,
                   &r.minBet) ||
        !ReadMoney(gk::frame::kMaxBet, txt::kClientInitNoMaxBetTag, txt::kClientInitNoMaxBet,
                   &r.maxBet))
        return;
    // Gives BetAgain an amount before the first deal: with a minimum of 5, the remembered bet
    // starts at 5.
    r.rememberedBet = r.minBet;
    r.bet = 0;
    Done(ClientState::kSendBeginPlay);
}

void Client::SendBeginPlay() {
    if (Send([this](gk::Endpoint& ep) {
            ClientRecord& r = R();
            // The step counter starts over with each round, so steps are counted from the round's
            // beginning.
            m_.buttonLog.ResetStepCounter();
            m_.view.jitter().Fill(m_.random);
            m_.view.ClearHands();
            m_.view.SetMarker(0);
            for (gk::CardPile* pile :
                 {&r.current, &r.dealer, &r.finished1, &r.finished2, &r.waitingSplit})
                pile->Clear();
            // The bet itself is not cleared here; if one is still standing, BetSetup enables Deal
            // for it.
            r.splitState = r.doubleState = r.acesLock = r.marker = 0;
            r.savedStake1 = r.savedDouble1 = 0;
            m_.view.SetSplitPlaces(false);
            ep.SetCommand(gk::frame::kBeginPlay);
            // A player who has already asked to leave is not invited to bet.
            if (!r.requests.leave)
                Voice(txt::kPlaceBetWave, 0);
        }))
        Go(ClientState::kWaitBeginPlayAnswer);
}

void Client::WaitBeginPlay() {
    if (!Answer(gk::frame::kBeginPlayAnswer, gk::frame::kBeginPlayInvalid,
                gk::frame::kBeginPlayNotOk))
        return;
    ClientRecord& r = R();
    if (!ReadMoney(gk::frame::kMoneyAmount, txt::kBeginPlayNoMoneyTag, txt::kBeginPlayNoMoney,
                   &r.moneyLeft))
        return;
    // Released here, before the message box, because everything needed has been read. The state
    // therefore ends with Go; Done would release the message a second time.
    Ep().ReleaseMessage();
    if (r.moneyLeft <= 0)
        m_.platform.MessageBox(m_.shell->mainWindow, txt::kCreditLow, txt::kTitle,
                               plat::MB_OK | plat::MB_ICONWARNING | plat::MB_SETFOREGROUND);
    // The bet is still part of moneyLeft at this point, so it is taken off for display: 100 with a
    // bet of 25 shows 75.
    ShowMoney(r.moneyLeft - r.bet);
    // Zero stands for no recorded value and leaves the remembered bet alone. Taking comes before
    // recording, so the value recorded is the one this round goes on to use.
    if (const int recorded = m_.buttonLog.TakeStepValue(kValueRememberedBet); recorded != 0)
        r.rememberedBet = recorded;
    m_.buttonLog.RecordStepValue(kValueRememberedBet, static_cast<int>(r.rememberedBet));
    Go(ClientState::kBetSetup);
}

void Client::BetSetup() {
    ClientRecord& r = R();
    r.requests.ClearPlay();
    gk::ButtonTable& buttons = *m_.buttons;
    buttons.DisableRange(kFirstGameButton, kLastGameButton);
    if (r.bet > 0)
        buttons.Enable(layout::kDeal);
    buttons.Enable(layout::kBetAgain);
    buttons.Enable(layout::kExit);
    buttons.RedrawAll();
    m_.status.SetStatus("%s", txt::kPlaceBets);
    Go(ClientState::kBetting);
}

void Client::Betting() {
    ClientRecord& r = R();
    // Runs on the first step of betting. The flag has to be set before ShowMoney, which enables
    // chip buttons only while betting is open.
    if (!m_.bettingOpen) {
        m_.bettingOpen = true;
        ShowMoney(r.moneyLeft - r.bet);
    }
    // Tested before the deal request, so leaving wins when both are set.
    if (r.requests.leave) {
        CloseBetting();
        Go(ClientState::kSendEndPlayQuit);
        return;
    }
    // With a minimum of 5, a request at a bet of 3 does not deal. The flag is cleared below all
    // the same, so raising the bet later does not start a deal by itself.
    if (r.requests.deal && r.bet >= r.minBet) {
        r.requests.deal = false;
        CloseBetting();
        m_.status.SetStatus("%s", "");
        m_.status.PrintStatusMsg("%s", "");
        Go(ClientState::kSendFirstDeal);
        return;
    }
    r.requests.deal = false;
}

void Client::CloseBetting() {
    // From here on the chip methods refuse to change the bet. It must stay fixed because the
    // first-deal request reads it when it is composed, which can be some steps later.
    m_.bettingOpen = false;
    m_.buttons->DisableRange(kFirstChipButton, kLastChipButton);
    m_.buttons->Disable(layout::kBetAgain);
    // The bet is on its way: Deal no longer looks like it could deal again.
    m_.buttons->Disable(layout::kDeal);
    m_.buttons->RedrawAll();
}

void Client::WaitFirstDeal() {
    if (!Answer(gk::frame::kFirstDealAnswer, gk::frame::kFirstDealInvalid,
                gk::frame::kFirstDealNotOk))
        return;
    ClientRecord& r = R();
    // Both player cards come under the same tag, so the order of the reads decides which becomes
    // cards[0]; Dealing lays them out in that order.
    if (!ReadCard(txt::kPlayerCard, txt::kFirstDealNoCard1Tag, txt::kFirstDealNoCard1,
                  &r.current) ||
        !ReadCard(txt::kPlayerCard, txt::kFirstDealNoCard2Tag, txt::kFirstDealNoCard2,
                  &r.current) ||
        !ReadCard(txt::kDealerCard, txt::kFirstDealNoDealerTag, txt::kFirstDealNoDealer,
                  &r.dealer) ||
        !ReadMoney(gk::frame::kMoneyLeft, txt::kFirstDealNoMoneyTag, txt::kFirstDealNoMoney,
                   &r.moneyLeft))
        return;
    // Shown as answered, without taking the bet off as the betting states do.
    ShowMoney(r.moneyLeft);
    Done(ClientState::kDealing);
}

void Client::Dealing() {
    ClientRecord& r = R();
    if (Enter()) {
        // The stake enters the record's chips here; during betting just the view's stack follows
        // the bet. Setting both keeps ShowChips from seeing a difference.
        r.chips[kStake1] = r.bet;
        m_.view.PlaceStack(kStake1, r.bet);
        // The order is player, dealer, player, hole card. The answer carried a single dealer card,
        // so the hole card is queued without a value.
        m_.view.QueueDeal(HandPlace::kSingle, r.current.cards[0]);
        m_.view.QueueDeal(HandPlace::kDealer, r.dealer.cards[0]);
        m_.view.QueueDeal(HandPlace::kSingle, r.current.cards[1]);
        m_.view.QueueHoleCard();
    }
    if (Idle())
        Go(ClientState::kTurnSetup);
}

void Client::SendEndPlay() {
    if (Send([this](gk::Endpoint& ep) {
            // Record and view are emptied together; if the record kept its amounts, ShowChips
            // would put the stacks back.
            for (double& chips : R().chips) chips = 0;
            m_.view.ClearStacks();
            ep.SetCommand(gk::frame::kEndPlay);
        }))
        Go(ClientState::kWaitEndPlayAnswer);
}

int Client::Leaving() {
    // The ending is begun once, while EndingStep runs on every step and its result is handed to
    // the caller of Step.
    if (!endingBegun_) {
        endingBegun_ = true;
        gk::BeginNormalEnding(*m_.shell);
    }
    return gk::EndingStep(*m_.shell);
}

// --- betting --------------------------------------------------------------------------------

namespace {

// moneyLeft is passed whole, with the current bet still in it, since the bet goes to the limit
// functions as a separate argument.
gk::BetLimits Limits(const ClientRecord& r) {
    return {r.moneyLeft, r.minBet, r.maxBet};
}

}  // namespace

bool Client::CanAddChip(int dollars) const {
    return m_.bettingOpen && gk::ChipAddition(R().bet, dollars, Limits(R())) > 0;
}

bool Client::CanRemoveChip() const {
    return m_.bettingOpen && R().bet > 0;
}

bool Client::BetAgainAvailable() const {
    return m_.bettingOpen && gk::BetAgainAvailable(R().bet, R().rememberedBet, Limits(R()));
}

void Client::AddChip(int dollars) {
    if (!m_.bettingOpen)
        return;
    // Adds what ChipAddition allows, not dollars as such; when that is 0 the bet stays as it was.
    R().bet += gk::ChipAddition(R().bet, dollars, Limits(R()));
    AfterBetChange();
}

void Client::RemoveChip(int dollars) {
    if (!CanRemoveChip())
        return;
    R().bet = gk::BetWithoutChip(R().bet, dollars);
    AfterBetChange();
}

void Client::BetAgain() {
    if (!BetAgainAvailable())
        return;
    R().bet = gk::BetAgainAmount(R().rememberedBet, Limits(R()));
    AfterBetChange();
}

void Client::TakeTopChip() {
    // The check comes first so that TopChip is not asked about an empty bet.
    if (CanRemoveChip())
        RemoveChip(gk::TopChip(R().bet));
}

// Only leaves a request; Betting picks it up on its next step and checks the minimum there. The
// bet is remembered now, for BetAgain in a later round.
void Client::Deal() {
    R().rememberedBet = R().bet;
    R().requests.deal = true;
}

void Client::AfterBetChange() {
    ClientRecord& r = R();
    m_.view.PlaceStack(kStake1, r.bet);
    // The Deal button is set before ShowMoney, whose closing RedrawAll then shows it along with
    // the chip buttons.
    if (r.bet >= r.minBet)
        m_.buttons->Enable(layout::kDeal);
    else
        m_.buttons->Disable(layout::kDeal);
    ShowMoney(r.moneyLeft - r.bet);
}

void Client::ShowMoney(double amount) {
    m_.view.ShowMoney(amount);
    gk::ButtonTable& buttons = *m_.buttons;
    // Starts with every chip button off, so when betting is closed they stay off. When it is open,
    // those the shown amount can pay come back on: with 20 left, a chip worth 5 is enabled and one
    // worth 25 is not.
    buttons.DisableRange(kFirstChipButton, kLastChipButton);
    if (m_.bettingOpen) {
        for (int id = kFirstChipButton; id <= kLastChipButton; ++id)
            if (amount >= ChipButtonValue(id))
                buttons.Enable(id);
    }
    buttons.RedrawAll();
}

void Client::ShowChips() {
    // Places a stack again only where the view differs from the record, so unchanged stacks are
    // left alone.
    for (int spot = 0; spot < kChipSpots; ++spot)
        if (m_.view.StackAmount(spot) != R().chips[spot])
            m_.view.PlaceStack(spot, R().chips[spot]);
}

void Client::Voice(const char* file, int synchronous) {
    m_.PlayWave(file, synchronous, gk::SoundCategory::kVoice);
}

}  // namespace bj
