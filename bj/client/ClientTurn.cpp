// The player's turn: enabling the decisions, acting on them, doubling, splitting and
// finishing each hand.
#include "bj/client/Client.h"
#include "bj/module/BjContext.h"
#include "bj/protocol/Texts.h"
#include "bj/rules/HandRules.h"
#include "bj/table/Buttons.h"
#include "bj/table/TableLayout.h"
#include "gamekit/common/FormatV.h"
#include "gamekit/messaging/Endpoint.h"

namespace bj {

namespace {

// The least gap between the two totals of a soft hand; it is checked once a frame, so the real gap
// can be longer.
constexpr std::uint32_t kSecondTotalDelayMs = 50;
constexpr int kBustPauseFrames = 50;

}  // namespace

// splitState stays 2 after the second hand has ended, so LastCard and BustCard still deal to the
// right place.
HandPlace Client::CurrentPlace() const {
    switch (R().splitState) {
        case 1:
            return HandPlace::kHand1;
        case 2:
            return HandPlace::kHand2;
        default:
            return HandPlace::kSingle;
    }
}

double Client::StakeOfCurrent() const {
    return R().splitState == 2 ? R().chips[kStake2] : R().chips[kStake1];
}

int Client::DoubleSpotOfCurrent() const {
    return R().splitState == 2 ? kDouble2 : kDouble1;
}

// Starts at the first card not on the table: with 2 shown and 3 in the pile, only index 2 is
// dealt. Callers guard it with Enter or phase_ so that it runs once per state.
void Client::QueueMissingCards(HandPlace place, const gk::CardPile& pile) {
    for (int k = m_.view.CardsShown(place); k < pile.count; ++k)
        m_.view.QueueDeal(place, pile.cards[k]);
}

void Client::SpeakTotal(int total, int synchronous) {
    const std::string file = gk::Format(txt::kTotalWaveFormat, txt::kWaveDir, total);
    Voice(file.c_str(), synchronous);
}

// Uses phase_ of the calling state. A hand with two totals speaks the first, stores the second,
// sets phase 1 and returns false; the caller must ask again each frame until the second has been
// spoken and phase 2 is set. Other hands finish in one call.
bool Client::SpeakPlayerTotal(const gk::CardPile& hand, bool splitHand) {
    if (phase_ == 1) {
        // The signed difference stays right when the 32-bit millisecond clock wraps: now
        // 0xFFFFFFF0 and due 0x00000010 give -32, so it keeps waiting.
        if (static_cast<std::int32_t>(m_.platform.timeGetTime() - dueAt_) < 0)
            return false;
        SpeakTotal(secondTotal_, 1);
        phase_ = 2;
        return true;
    }
    // A split hand is announced by its total, even where the same two cards would otherwise be
    // called blackjack.
    if (!splitHand && IsBlackjack(hand)) {
        Voice(txt::kBlackJackWave, 1);
        return true;
    }
    const Totals totals = HandTotals(hand);
    // A second total of 0 means the hand has just one.
    if (totals.second == 0) {
        SpeakTotal(totals.first, 0);
        return true;
    }
    SpeakTotal(totals.first, 1);
    secondTotal_ = totals.second;
    dueAt_ = m_.platform.timeGetTime() + kSecondTotalDelayMs;
    phase_ = 1;
    return false;
}

void Client::SpeakDealerTotal() {
    const gk::CardPile& dealer = R().dealer;
    if (IsBlackjack(dealer)) {
        Voice(txt::kBlackJackWave, 1);
        return;
    }
    const Totals totals = HandTotals(dealer);
    // Unlike the player, the dealer gets one announcement, the higher total; a missing second
    // total is 0 and cannot win.
    SpeakTotal(std::max(totals.first, totals.second), 1);
}

// Phase 0 clears old requests and buttons and starts the announcement; phase 1 comes back each
// frame for the second total. Buttons are enabled only after the speaking is done.
void Client::TurnSetup() {
    ClientRecord& r = R();
    gk::ButtonTable& buttons = *m_.buttons;
    if (phase_ == 0) {
        r.requests.ClearPlay();
        buttons.DisableRange(kFirstGameButton, kLastGameButton);
        buttons.RedrawAll();
        // Right after a double the hand still has the two cards whose total was already spoken, so
        // it is not repeated.
        const bool justDoubled = r.doubleState == 1 && r.current.count == 2;
        if (!justDoubled && !SpeakPlayerTotal(r.current, r.splitState != 0))
            return;
    } else if (phase_ == 1 && !SpeakPlayerTotal(r.current, r.splitState != 0)) {
        return;
    }
    const int total = FirstTotal(r.current);
    // A doubled hand gets no buttons; PlayerTurn carries it on by itself.
    if (r.doubleState == 0) {
        if (total < 21)
            buttons.Enable(layout::kHit);
        if (total != 21)
            buttons.Enable(layout::kStand);
    }
    // Double and split are choices for the first two cards only. A hand from a split may double,
    // but splitState keeps it from being split again.
    if (r.current.count == 2 && total != 21 && r.doubleState == 0) {
        if (r.moneyLeft >= StakeOfCurrent())
            buttons.Enable(layout::kDouble);
        if (r.splitState == 0 && IsPair(r.current) && r.chips[kStake1] <= r.moneyLeft)
            buttons.Enable(layout::kSplit);
    }
    buttons.RedrawAll();
    if (m_.continueFlag)
        m_.status.SetStatus("%s", txt::kChoose);
    Go(ClientState::kPlayerTurn);
}

// Forced moves come before the player's requests: split aces and a total of 21 stand at once, and
// a doubled hand takes its card and then stands. Only after these are the buttons' requests looked
// at.
void Client::PlayerTurn() {
    ClientRecord& r = R();
    Requests& q = r.requests;
    const int total = FirstTotal(r.current);
    ClientState next = ClientState::kPlayerTurn;
    if (r.acesLock != 0 || total == 21) {
        next = ClientState::kSendStand;
    } else if (r.doubleState == 1) {
        if (total < 21) {
            // Moves to 2 before the hit is sent, so that the next visit stands instead of asking
            // for another card.
            r.doubleState = 2;
            next = ClientState::kSendHit;
        }
    } else if (r.doubleState == 2) {
        next = ClientState::kSendStand;
    } else if (q.stand) {
        next = ClientState::kSendStand;
    } else if (q.hit && total < 21) {
        next = ClientState::kSendHit;
    } else if (q.doubleDown && r.current.count == 2) {
        if (r.chips[kStake1] <= r.moneyLeft) {
            const int spot = DoubleSpotOfCurrent();
            r.chips[spot] = StakeOfCurrent();
            m_.view.PlaceStack(spot, r.chips[spot]);
            next = ClientState::kSendDouble;
        }
    } else if (q.split && r.splitState == 0 && IsPair(r.current) && r.bet <= r.moneyLeft) {
        // Both amounts are set before SplitMove, which takes the second stack's amount from chips.
        // The lock is set only for two aces; any other pair clears it.
        r.chips[kStake1] = r.chips[kStake2] = r.bet;
        r.acesLock = r.current.cards[0].value == kAce && r.current.cards[1].value == kAce;
        next = ClientState::kSplitMove;
    }
    // Requests that did not apply are dropped as well, so they cannot take effect on a later card.
    q.ClearPlay();
    if (next == ClientState::kPlayerTurn)
        return;
    // The decision is taken: the buttons wait for the next one instead of looking live
    // while the server and the dealer go on.
    m_.buttons->DisableRange(kFirstGameButton, kLastGameButton);
    m_.buttons->RedrawAll();
    Go(next);
}

// An empty finished1 marks the hand as the first, so it must be empty when a round starts. If a
// split hand is waiting, it becomes the current one and bust is not used, since NextHand checks
// the total itself. Otherwise the round goes on towards insurance.
void Client::FinishHand(bool bust) {
    ClientRecord& r = R();
    if (r.finished1.count == 0) {
        r.finished1 = r.current;
        if (r.waitingSplit.count > 0) {
            r.current = r.waitingSplit;
            r.waitingSplit.Clear();
            r.splitState = 2;
            // Lets the second hand be doubled in its own right.
            r.doubleState = 0;
            r.marker = 2;
            m_.view.SetMarker(2);
            Go(ClientState::kNextHand);
            return;
        }
    } else {
        r.finished2 = r.current;
    }
    Go(bust ? ClientState::kBustCard : ClientState::kLastCard);
}

void Client::WaitStand() {
    if (!Answer(txt::kPlayerStandAnswer, txt::kStandInvalid, txt::kStandNotOk))
        return;
    Ep().ReleaseMessage();
    FinishHand(false);
}

void Client::WaitHit() {
    if (!Answer(txt::kPlayerHitAnswer, txt::kHitInvalid, txt::kHitNotOk))
        return;
    if (!ReadCard(txt::kPlayerCard, txt::kHitNoCardTag, txt::kHitNoCard, &R().current))
        return;
    // Searches from the start again, so the bust tag is found whether it stands before or after
    // the card. The answer is released only after this.
    Ep().Rewind();
    const bool bust = Ep().FindNext(txt::kBust) == 1;
    Ep().ReleaseMessage();
    if (bust)
        FinishHand(true);
    else
        Go(ClientState::kHitCard);
}

void Client::WaitDouble() {
    if (!Answer(txt::kDoubleAnswer, txt::kDoubleInvalid, txt::kDoubleNotOk))
        return;
    ClientRecord& r = R();
    if (!ReadMoney(gk::frame::kMoneyLeft, txt::kDoubleNoMoneyTag, txt::kDoubleNoMoney,
                   &r.moneyLeft))
        return;
    r.bet *= 2;
    ShowMoney(r.moneyLeft);
    // Sends PlayerTurn to fetch the one extra card without waiting for a button.
    r.doubleState = 1;
    Done(ClientState::kTurnSetup);
}

// The server hears of the split only after the cards and both stacks have come to rest.
void Client::SplitMove() {
    if (Enter()) {
        m_.buttons->DisableRange(kFirstGameButton, kLastGameButton);
        m_.buttons->RedrawAll();
        m_.view.QueueSplitCards();
        m_.view.SetSplitPlaces(true);
        m_.view.QueueStackToSplitPlace(kStake1);
        m_.view.QueueStackFromTray(kStake2, R().chips[kStake2]);
    }
    if (Idle())
        Go(ClientState::kSendSplit);
}

void Client::SendSplit() {
    ClientRecord& r = R();
    // Sending may take several frames; without this guard each of them would take another card
    // from the hand.
    if (Enter()) {
        int suit = 0, value = 0;
        if (r.current.TakeCard(&suit, &value) == 0 || r.waitingSplit.AddCard(suit, value) == 0) {
            Fail(txt::kSplitNoTopCard);
            return;
        }
    }
    if (SendCommand(txt::kSplit))
        Go(ClientState::kWaitSplitAnswer);
}

void Client::WaitSplit() {
    if (!Answer(txt::kSplitAnswer, txt::kSplitInvalid, txt::kSplitNotOk))
        return;
    ClientRecord& r = R();
    // One new card for each hand, then the money; the first failure stops the rest, and the split
    // state and marker stay unset.
    if (!ReadCard(txt::kNewHand1Card, txt::kSplitNoCard1Tag, txt::kSplitNoCard1, &r.current) ||
        !ReadCard(txt::kNewHand2Card, txt::kSplitNoCard2Tag, txt::kSplitNoCard2, &r.waitingSplit) ||
        !ReadMoney(gk::frame::kMoneyLeft, txt::kSplitNoMoneyTag, txt::kSplitNoMoney, &r.moneyLeft))
        return;
    r.splitState = 1;
    r.marker = 1;
    m_.view.SetMarker(1);
    Done(ClientState::kSplitDeal);
}

void Client::SplitDeal() {
    ClientRecord& r = R();
    if (Enter()) {
        QueueMissingCards(HandPlace::kHand1, r.current);
        QueueMissingCards(HandPlace::kHand2, r.waitingSplit);
        ShowMoney(r.moneyLeft);
        ShowChips();
    }
    if (Idle())
        Go(ClientState::kTurnSetup);
}

// Phase 0 deals the card that ended hand 1, which a bust brings here without passing through
// HitCard. Phase 1 waits for it and clears a busted hand's chips; phase 2 waits for those
// movements.
void Client::NextHand() {
    ClientRecord& r = R();
    if (phase_ == 0) {
        QueueMissingCards(HandPlace::kHand1, r.finished1);
        phase_ = 1;
    }
    if (phase_ == 1) {
        if (!Idle())
            return;
        if (FirstTotal(r.finished1) > 21) {
            // Kept because insurance for hand 1 can still be offered after its chips are gone: a
            // saved stake of 20 prices it at 10.
            r.savedStake1 = r.chips[kStake1];
            r.savedDouble1 = r.chips[kDouble1];
            m_.view.QueueStackToDealer(kStake1);
            m_.view.QueueStackToDealer(kDouble1);
            r.chips[kStake1] = r.chips[kDouble1] = 0;
            Voice(txt::kBustWave, 0);
            if (m_.options.voiceSamples == 1)
                m_.view.QueuePause(kBustPauseFrames);
        }
        phase_ = 2;
    }
    if (Idle())
        Go(ClientState::kTurnSetup);
}

void Client::LastCard() {
    if (Enter())
        QueueMissingCards(CurrentPlace(), R().current);
    if (Idle())
        Go(ClientState::kSendInsurance);
}

// The bust is announced only once its card lies on the table. The chips stay put for Settle,
// unlike those of a first split hand in NextHand.
void Client::BustCard() {
    if (Enter()) {
        m_.buttons->DisableRange(kFirstGameButton, kLastGameButton);
        m_.buttons->RedrawAll();
        QueueMissingCards(CurrentPlace(), R().current);
    }
    if (!Idle())
        return;
    Voice(txt::kBustWave, 1);
    Go(ClientState::kSendInsurance);
}

}  // namespace bj
