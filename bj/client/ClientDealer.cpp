// After the player's hands: insurance, the dealer's cards, the announcement of the result,
// the chips settled and paid out, the cards collected.
#include <cstdint>

#include "bj/client/Client.h"
#include "bj/client/Results.h"
#include "bj/module/BjContext.h"
#include "bj/protocol/Texts.h"
#include "bj/rules/HandRules.h"
#include "bj/table/Buttons.h"
#include "bj/table/TableLayout.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"

namespace bj {

namespace {

// Makes a missing tag an empty view instead of a failure, so the insurance flags may be absent
// while the two win flags may not. The view points into the list's own string and must be used
// before the answer is released.
std::string_view ValueOr(const gk::TagList& list, std::string_view name) {
    const std::string* value = list.ValueOf(name);
    return value != nullptr ? std::string_view(*value) : std::string_view();
}

}  // namespace

// A yes or no already in the button log under this key is used first, so a restored round repeats
// the player's answer without showing the box. Any other logged value leads to the question.
bool Client::AskInsurance(int key, const char* question) {
    int answer = m_.buttonLog.TakeStepValue(key);
    if (answer != kAnswerYes && answer != kAnswerNo) {
        const int box = m_.platform.MessageBox(m_.shell->mainWindow, question, txt::kInsuranceTitle,
                                               plat::MB_YESNO | plat::MB_SETFOREGROUND);
        // Only IDYES counts as yes; a box that fails and returns 0 is therefore a no.
        answer = box == plat::IDYES ? kAnswerYes : kAnswerNo;
    }
    // Written in both cases, so an answer taken from the log is logged again.
    m_.buttonLog.RecordStepValue(key, answer);
    return answer == kAnswerYes;
}

// Tests the first card only, so later cards do not change the answer. The count is checked first,
// which keeps an empty pile from being read.
bool Client::DealerShowsAce() const {
    return R().dealer.count > 0 && R().dealer.cards[0].value == kAce;
}

// Hand 1's offer; the money it takes is no longer there for hand 2.
bool Client::OfferInsurance1(double* left) {
    ClientRecord& r = R();
    // The offer needs half of the hand's chips to be covered: with 20 staked and 20 doubled, at
    // least 20 must be left.
    if (!DealerShowsAce() || FirstTotal(r.finished1) < 1 ||
        !((r.chips[kStake1] + r.chips[kDouble1]) / 2 <= *left))
        return false;
    Voice(txt::kInsuranceWave, 0);
    // When hand 1 of a split went bust, NextHand moved its amounts to the saved fields and zeroed
    // the chips, so the check above passed with 0. Here the saved amounts are priced: 50 saved
    // needs 25. If that is too much, a no is logged without asking, and true is returned because
    // the sound has already played.
    if (!((r.savedStake1 + r.savedDouble1) / 2 <= *left)) {
        m_.buttonLog.RecordStepValue(kValueInsurance1, kAnswerNo);
        return true;
    }
    const bool split = r.splitState != 0;
    if (AskInsurance(kValueInsurance1, split ? txt::kInsuranceAskHand1 : txt::kInsuranceAsk)) {
        insurance1Yes_ = true;
        // Half of whichever pair holds the amounts: 20 + 20 on the table gives 20, a saved stake
        // of 20 from a busted hand gives 10.
        r.chips[kInsurance1] =
            (r.chips[kStake1] + r.chips[kDouble1]) / 2 + (r.savedStake1 + r.savedDouble1) / 2;
        *left -= r.chips[kInsurance1];
    }
    return true;
}

// Needs splitState 2, which FinishHand sets when the second hand comes up. No saved amounts are
// added as for hand 1, because a busted second hand keeps its chips on the table until Settle.
void Client::OfferInsurance2(double left, bool soundPlayed) {
    ClientRecord& r = R();
    if (r.splitState != 2 || !DealerShowsAce() || FirstTotal(r.finished2) < 1 ||
        !((r.chips[kStake2] + r.chips[kDouble2]) / 2 <= left))
        return;
    if (!soundPlayed)
        Voice(txt::kInsuranceWave, 0);
    if (AskInsurance(kValueInsurance2, txt::kInsuranceAskHand2)) {
        insurance2Yes_ = true;
        r.chips[kInsurance2] = (r.chips[kStake2] + r.chips[kDouble2]) / 2;
    }
}

// The questions are asked once, on entry; later frames only go on sending. The command goes out
// even when nothing was offered, with both flags at no. The offers count down a local copy, so
// moneyLeft changes only with the server's answer.
void Client::SendInsurance() {
    ClientRecord& r = R();
    if (Enter()) {
        r.chips[kInsurance1] = r.chips[kInsurance2] = 0;
        insurance1Yes_ = insurance2Yes_ = false;
        double left = r.moneyLeft;
        const bool offered1 = OfferInsurance1(&left);
        OfferInsurance2(left, offered1);
        ShowChips();
    }
    // Both hands use the same flag name, so each flag has to follow directly after the tag of its
    // hand.
    if (Send([this](gk::Endpoint& ep) {
            ep.SetCommand(txt::kInsurance);
            ep.AddTag(txt::kInsurance1, "");
            ep.AddYesNo(txt::kInsuranceFlag, insurance1Yes_ ? 1 : 0);
            ep.AddTag(txt::kInsurance2, "");
            ep.AddYesNo(txt::kInsuranceFlag, insurance2Yes_ ? 1 : 0);
        }))
        Go(ClientState::kWaitInsuranceAnswer);
}

void Client::WaitInsurance() {
    if (!Answer(txt::kInsuranceAnswer, txt::kInsuranceInvalid, txt::kInsuranceNotOk))
        return;
    ClientRecord& r = R();
    if (!ReadMoney(gk::frame::kMoneyLeft, txt::kInsuranceNoMoneyTag, txt::kInsuranceNoMoney,
                   &r.moneyLeft))
        return;
    ShowMoney(r.moneyLeft);
    Done(ClientState::kSendWantDealerCards);
}

// Reads the whole answer before changing state: the dealer's further cards, the money and the
// result flags. Any missing piece ends in a failure and leaves the remaining fields as they were.
void Client::WaitDealerCards() {
    if (!Answer(txt::kWantDealerCardsAnswer, txt::kDealerInvalid, txt::kDealerNotOk))
        return;
    ClientRecord& r = R();
    gk::Endpoint& ep = Ep();
    if (ep.FindNext(txt::kNumCardDealer) == 0)
        return Fail(txt::kDealerNoCountTag);
    long count = 0;
    gk::ReadLongValue(ep, &count);
    // Cards are appended to those the dealer already has; a count of 0 adds none.
    for (long i = 0; i < count; ++i)
        if (!ReadCard(txt::kDealerCard, txt::kDealerNoCardTag, txt::kDealerNoCard, &r.dealer))
            return;
    if (!ReadMoney(gk::frame::kMoneyLeft, txt::kDealerNoMoneyTag, txt::kDealerNoMoney,
                   &r.moneyLeft))
        return;
    if (ep.FindNext(txt::kWinFlag1) == 0)
        return Fail(txt::kDealerNoWinFlag1Tag);
    const std::string flag1 = *ep.CurrentValue();
    if (ep.FindNext(txt::kWinFlag2) == 0)
        return Fail(txt::kDealerNoWinFlag2Tag);
    const std::string flag2 = *ep.CurrentValue();
    r.result1 = DecodeResult1(flag1);
    r.result2 = DecodeResult2(flag2);
    r.insuranceResult = DecodeInsuranceResult(ValueOr(ep.recvList(), txt::kWinIns1Flag),
                                              ValueOr(ep.recvList(), txt::kWinIns2Flag));
    // Worked out now, while chips still holds the amounts at stake; Settle sets the lost ones to
    // 0.
    r.winAmount1 = WinAmount(r.result1, r.chips[kStake1], r.chips[kDouble1]);
    r.winAmount2 = WinAmount(r.result2, r.chips[kStake2], r.chips[kDouble2]);
    r.bet = 0;
    Done(ClientState::kDealerPlay);
}

// Runs in phases so that the window keeps drawing: 0 queues the cards, 1 waits for them and
// announces the total, 2 and 3 speak the two results of a split, 4 closes with insurance and
// money. A round without a split jumps from 1 to 4.
void Client::DealerPlay() {
    ClientRecord& r = R();
    const bool split = r.splitState != 0;
    switch (phase_) {
        case 0:
            r.marker = 0;
            m_.view.SetMarker(0);
            QueueMissingCards(HandPlace::kDealer, r.dealer);
            phase_ = 1;
            return;
        case 1: {
            if (!Idle())
                return;
            // The dealer's total is spoken only if it still matters. A single hand that ended on
            // 24 without insurance skips it; with insurance, or with one split hand at 21 or less,
            // it is heard.
            const bool standing =
                FirstTotal(r.finished1) < 22 || (split && FirstTotal(r.finished2) < 22);
            const bool insured = r.chips[kInsurance1] + r.chips[kInsurance2] > 0;
            if (r.dealer.count > 1 && (standing || insured))
                SpeakDealerTotal();
            if (!split) {
                r.resultText = ResultText(r.result1, r.winAmount1);
                if (r.result1 >= kResultLose && r.result1 <= kResultNatural)
                    Voice(ResultWave(r.result1), 0);
                phase_ = 4;
                return;
            }
            r.resultText = SplitResultText(r.result1, r.result2, r.winAmount1, r.winAmount2);
            // Each result is spoken while the still marker shows its hand on the table.
            m_.view.DrawStillMarker(1);
            phase_ = 2;
            return;
        }
        case 2:
            // A result without a wave is passed over silently, but the marker still moves on to
            // hand 2.
            if (const char* wave = ResultWave(r.result1))
                Voice(wave, 1);
            m_.view.EraseStillMarkers();
            m_.view.DrawStillMarker(2);
            phase_ = 3;
            return;
        case 3:
            if (const char* wave = ResultWave(r.result2))
                Voice(wave, 1);
            m_.view.EraseStillMarkers();
            phase_ = 4;
            return;
        default:
            if (r.insuranceResult == kResultWin)
                Voice(txt::kInsuranceWinsWave, 1);
            ShowMoney(r.moneyLeft);
            ShowChips();
            Go(ClientState::kSettle);
            return;
    }
}

// An empty spot queues no movement. Clearing the amount keeps the same chips from being moved or
// paid again.
void Client::LoseStack(int spot) {
    if (R().chips[spot] <= 0)
        return;
    m_.view.QueueStackToDealer(spot);
    R().chips[spot] = 0;
}

// A natural pays 3 to 2 on the stake, so 20 brings 30; a plain win pays 20, and doubled chips are
// matched one to one. A push or a loss pays nothing. The player's own chips stay where they are
// until Payout.
void Client::PayWinnings(int result, int stake, int doubled) {
    if (result != kResultWin && result != kResultNatural)
        return;
    const ClientRecord& r = R();
    const double amount = result == kResultNatural ? 1.5 * r.chips[stake] : r.chips[stake];
    m_.view.QueueStackFromDealer(WinningsOf(stake), amount);
    m_.view.QueueStackFromDealer(WinningsOf(doubled), r.chips[doubled]);
}

void Client::Settle() {
    ClientRecord& r = R();
    if (Enter()) {
        const bool dealerBlackjack = IsBlackjack(r.dealer);
        // The stake of a first split hand that went bust has already gone to the dealer in
        // NextHand; its spot is 0 and LoseStack skips it.
        if (r.result1 == kResultLose) {
            LoseStack(kStake1);
            LoseStack(kDouble1);
        }
        if (r.result2 == kResultLose) {
            LoseStack(kStake2);
            LoseStack(kDouble2);
        }
        if (!dealerBlackjack) {
            LoseStack(kInsurance1);
            LoseStack(kInsurance2);
        }
        PayWinnings(r.result1, kStake1, kDouble1);
        PayWinnings(r.result2, kStake2, kDouble2);
        // Insurance pays 2 to 1 when the dealer has blackjack: 10 brings 20, and the 10 itself
        // stays on its spot.
        if (dealerBlackjack) {
            m_.view.QueueStackFromDealer(WinningsOf(kInsurance1), 2 * r.chips[kInsurance1]);
            m_.view.QueueStackFromDealer(WinningsOf(kInsurance2), 2 * r.chips[kInsurance2]);
        }
    }
    if (Idle())
        Go(ClientState::kResultPrompt);
}

// Clears continueFlag before the wait begins, so a press made earlier in the round does not skip
// the result.
void Client::ResultPrompt() {
    gk::ButtonTable& buttons = *m_.buttons;
    buttons.DisableRange(kFirstGameButton, kLastGameButton);
    buttons.Enable(layout::kExit);
    const char* prompt = txt::kPressAnywhere;
    if (m_.options.newGameButton == 1) {
        buttons.Enable(layout::kNewGame);
        prompt = txt::kPressNewGame;
    }
    buttons.RedrawAll();
    m_.continueFlag = false;
    m_.status.SetStatus(txt::kPromptFormat, prompt, R().resultText.c_str());
    Go(ClientState::kWaitContinue);
}

// A request to leave also ends the wait, and the chips and cards are still cleared away before the
// play is ended.
void Client::WaitContinue() {
    if (!m_.continueFlag && !R().requests.leave)
        return;
    m_.status.SetStatus("%s", "");
    m_.status.PrintStatusMsg("%s", "");
    Go(ClientState::kPayout);
}

// Goes by the amounts the view shows, not by chips, because the winnings were queued as stacks of
// their own and were not entered in chips.
void Client::Payout() {
    if (Enter()) {
        for (int stack = 0; stack < kStacks; ++stack)
            if (m_.view.StackAmount(stack) > 0)
                m_.view.QueueStackToTray(stack);
    }
    if (Idle())
        Go(ClientState::kCollect);
}

void Client::Collect() {
    if (Enter())
        m_.view.QueueCollect();
    if (!Idle())
        return;
    // TurnSetup shows its prompt to choose only while this flag is set, so after a split the
    // prompt stays off until the flag is set again.
    if (R().splitState != 0)
        m_.continueFlag = false;
    // Takes back what SplitMove switched on, and only once the cards have finished moving.
    m_.view.SetSplitPlaces(false);
    Go(ClientState::kSendEndPlay);
}

}  // namespace bj
