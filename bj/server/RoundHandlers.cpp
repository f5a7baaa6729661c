// The handlers of the game's requests: each checks in the order the rules give and answers
// "fail" at the first failed check, before anything of the "ok" answer is written.
#include <cstring>
#include <optional>

#include "bj/protocol/Texts.h"
#include "bj/rules/HandRules.h"
#include "bj/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/DbCodes.h"

namespace bj {

namespace {

// An empty pile serves as a mark: FinishHand takes an empty finishedHand1 to mean that the first
// hand is still open, and a filled splitHand to mean that a second one is waiting.
bool HoldsCards(const gk::CardPile& pile) {
    return pile.count > 0;
}

// Takes the top card of `from`; false when there is none or it is not a card.
bool TakeFrom(gk::CardPile& from, gk::Card* card) {
    return from.TakeCard(&card->suit, &card->value) == 1;
}

bool AddTo(gk::CardPile& to, const gk::Card& card) {
    return to.AddCard(card.suit, card.value) == 1;
}

void AddFlag(gk::Endpoint& ep, std::string_view name, std::string_view value) {
    ep.AddTag(name, value);
}

// The dealer's blackjack decides the flag only for an insured hand; without insurance the answer
// is "not played" either way.
std::string_view InsuranceFlag(bool insured, bool won) {
    if (!insured)
        return txt::kNoPlay;
    return won ? txt::kWin : txt::kLoose;
}

}  // namespace

// Reserving moves no money on the account. It writes the amount into a slot of the record, and the
// account is changed only when the round is settled or the stake forfeited.
int Server::Reserve(int user, double* slot, double amount) {
    double balance = 0;
    const int rc = env_.money.dbGetMoney(user, &balance);
    if (rc != gk::DB_OK)
        return rc;
    // The slot is emptied first so that its old amount does not count against the new one. With a
    // balance of 25 and a stake of 10 to become 20, the check is 25 - 20, not 15 - 20.
    const double previous = *slot;
    *slot = 0;
    // Written as a negated >= so that a NaN is refused too. On refusal the previous reservation
    // comes back, so a failed raise leaves the old stake in place.
    if (!(MoneyLeft(record_, balance) - amount >= 0)) {
        *slot = previous;
        return gk::DB_NOT_ENOUGH_MONEY_ERR;
    }
    *slot = amount;
    return gk::DB_OK;
}

// Writes `left` only on success. Handlers call it before they write "ok", while a database error
// can still become the whole answer.
int Server::GetMoneyLeft(int user, double* left) {
    double balance = 0;
    const int rc = env_.money.dbGetMoney(user, &balance);
    if (rc == gk::DB_OK)
        *left = MoneyLeft(record_, balance);
    return rc;
}

void Server::AddMoneyLeft(gk::Endpoint& ep, double left) {
    gk::AddMoneyTag(ep, gk::frame::kMoneyLeft, left);
}

// The limits are looked up before "ok" is written, so a failed lookup never follows an
// "ok" in the same answer.
void Server::HandleClientInit(gk::Endpoint& ep, int user) {
    double balance = 0;
    int rc = env_.money.dbGetMoney(user, &balance);
    // Each lookup runs only if the one before it succeeded, so the code reported is that of the
    // first failure. The limits go straight into the record, where the bet and double checks read
    // them.
    if (rc == gk::DB_OK)
        rc = env_.money.GetBetLimit(user, txt::kMinBetLimit, &record_.minBet);
    if (rc == gk::DB_OK)
        rc = env_.money.GetBetLimit(user, txt::kMaxBetLimit, &record_.maxBet);
    if (rc != gk::DB_OK)
        return FailDb(ep, rc);
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, gk::frame::kMoneyAmount, balance);
    gk::AddMoneyTag(ep, gk::frame::kMinBet, record_.minBet);
    gk::AddMoneyTag(ep, gk::frame::kMaxBet, record_.maxBet);
    ep.ReleaseMessage();
    // The handler only fills the answer. The sending state transmits it, normally within the same
    // ServerStep, and tries again on a later step if sending does not succeed.
    SetState(ServerStateNo::kSendClientInit);
}

// A new round: nothing of the previous one survives but the name and the limits.
void Server::HandleBeginPlay(gk::Endpoint& ep, int user) {
    // Read before the record is cleared, so a database error leaves the old contents in place.
    double balance = 0;
    const int rc = env_.money.dbGetMoney(user, &balance);
    if (rc != gk::DB_OK)
        return FailDb(ep, rc);
    char name[sizeof record_.gameName];
    std::memcpy(name, record_.gameName, sizeof name);
    const double minBet = record_.minBet, maxBet = record_.maxBet;
    const std::int32_t state = record_.state;
    // Zero bytes give empty piles, no stakes and marks that are off, which is the starting point
    // HandleFirstDeal and WaitPlayerAction rely on. A new field that must outlast a round has to
    // be saved and restored around this call.
    std::memset(static_cast<void*>(&record_), 0, sizeof record_);
    std::memcpy(record_.gameName, name, sizeof name);
    record_.minBet = minBet;
    record_.maxBet = maxBet;
    record_.state = state;
    // The deck is part of the record, so it can be filled only after the clearing.
    if (record_.deck.FillShuffled(env_.random) != 1)
        return Fail(ep, txt::kShuffleFailed);
    // The hook is optional and runs only once the new deck is ready.
    if (env_.resetRecordingLogs)
        env_.resetRecordingLogs();
    gk::ReplyOk(ep);
    gk::AddMoneyTag(ep, gk::frame::kMoneyAmount, balance);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendBeginPlay);
}

void Server::HandleFirstDeal(gk::Endpoint& ep, int user) {
    ep.SetCommand(gk::frame::kFirstDealAnswer);
    // WaitFirstDeal has already searched this same message for its request name, so reading starts
    // again from the front.
    ep.Rewind();
    if (ep.FindNext(gk::frame::kBet) == 0)
        return Fail(ep, gk::frame::kNoBetTag);
    double bet = 0;
    if (!gk::ReadMoneyValue(ep, &bet))
        return Fail(ep, gk::frame::kNoBetData);
    // Both limits are allowed bets. The negated form also refuses a NaN, for which each comparison
    // is false.
    if (!(record_.minBet <= bet && bet <= record_.maxBet))
        return Fail(ep, gk::frame::kInvalidBet);
    record_.bet = bet;
    // Reserved before the cards are looked at. If a later check fails, the stake is still in its
    // slot and SendFail forfeits it.
    const int rc = Reserve(user, &record_.stake1, bet);
    if (rc != gk::DB_OK)
        return FailDb(ep, rc);
    // A full deck and two empty hands show that a round was begun and nothing has been dealt from
    // it.
    if (record_.deck.count != gk::kPileCapacity || record_.currentHand.count != 0 ||
        record_.dealerHand.count != 0)
        return Fail(ep, txt::kFirstDealIncorrect);
    // The cards wait in locals until the last call that can fail is done, so the hands stay empty
    // on each failure path.
    gk::Card player1, player2, dealer;
    if (!TakeFrom(record_.deck, &player1))
        return Fail(ep, txt::kNoPlayerCard1);
    if (!TakeFrom(record_.deck, &player2))
        return Fail(ep, txt::kNoPlayerCard2);
    if (!TakeFrom(record_.deck, &dealer))
        return Fail(ep, txt::kNoDealerCard);
    double left = 0;
    if (const int money = GetMoneyLeft(user, &left); money != gk::DB_OK)
        return FailDb(ep, money);
    // Both hands were found empty above, so there is room and the results are not looked at.
    AddTo(record_.currentHand, player1);
    AddTo(record_.currentHand, player2);
    AddTo(record_.dealerHand, dealer);
    gk::ReplyOk(ep);
    gk::AddCardTags(ep, txt::kPlayerCard, player1);
    gk::AddCardTags(ep, txt::kPlayerCard, player2);
    gk::AddCardTags(ep, txt::kDealerCard, dealer);
    AddMoneyLeft(ep, left);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendFirstDeal);
}

void Server::HandleHit(gk::Endpoint& ep) {
    ep.SetCommand(txt::kPlayerHitAnswer);
    // The first total counts an ace as 1 in a soft hand, so ace and 6 stand at 7 here and may hit.
    // Ace and king show 21 and may not, and an empty hand shows 0.
    const int total = HandTotals(record_.currentHand).first;
    if (total < 1 || total > 20)
        return Fail(ep, txt::kCantHit);
    gk::Card card;
    if (!TakeFrom(record_.deck, &card) || !AddTo(record_.currentHand, card))
        return Fail(ep, gk::frame::kNoCard);
    gk::ReplyOk(ep);
    gk::AddCardTags(ep, txt::kPlayerCard, card);
    // A total above 21 here is final, because HandTotals has already fallen back to counting the
    // aces as 1.
    const bool bust = HandTotals(record_.currentHand).first > 21;
    if (bust)
        ep.AddTag(txt::kBust);
    ep.ReleaseMessage();
    // A bust is an "ok" answer that also ends the hand, with no stand request to follow. A hand
    // that reaches exactly 21 is not ended; the player still has to stand.
    if (bust)
        FinishHand();
    else
        SetState(ServerStateNo::kSendHit);
}

void Server::HandleStand(gk::Endpoint& ep) {
    ep.SetCommand(txt::kPlayerStandAnswer);
    // Unlike a hit, a stand is allowed on 21. Zero, the total of an empty hand, is refused.
    const int total = HandTotals(record_.currentHand).first;
    if (total < 1 || total > 21)
        return Fail(ep, txt::kPlayerIsFat);
    // The dealer holds just the first card until HandleDealerCards draws, once all hands are
    // finished.
    if (record_.dealerHand.count != 1)
        return Fail(ep, txt::kDealerNotOneCard);
    gk::ReplyOk(ep);
    ep.ReleaseMessage();
    FinishHand();
}

// Called once for each hand, after its answer is released, and picks the state that sends it.
// Without a split the first call fills finishedHand1 and ends the playing. With one, the first
// call brings up the waiting hand and the second call fills finishedHand2.
void Server::FinishHand() {
    if (!HoldsCards(record_.finishedHand1)) {
        record_.finishedHand1 = record_.currentHand;
        if (HoldsCards(record_.splitHand)) {
            record_.currentHand = record_.splitHand;
            record_.splitHand.Clear();
            record_.splitState = kSplitHand2;
            // The second hand starts with its own right to double, whatever happened to the first.
            // The lock for split aces is left set, so it holds for both hands.
            record_.doubleState = kNoDouble;
            SetState(ServerStateNo::kSendNextHand);
            return;
        }
    } else {
        record_.finishedHand2 = record_.currentHand;
    }
    SetState(ServerStateNo::kSendHandsDone);
}

void Server::HandleSplit(gk::Endpoint& ep, int user) {
    ep.SetCommand(txt::kSplitAnswer);
    gk::CardPile& hand = record_.currentHand;
    if (hand.count != 2)
        return Fail(ep, txt::kSplitNotTwoCards);
    // Reserved before the pair is checked: a refused pair leaves it for the forfeit.
    const int rc = Reserve(user, &record_.stake2, record_.stake1);
    if (rc != gk::DB_OK)
        return FailDb(ep, rc);
    if (!IsPair(hand))
        return Fail(ep, txt::kSplitNotSameValue);
    // Noted now, since the cards of the hand change below. Raw values are compared, so the lock
    // applies to two aces and not to other pairs.
    const bool aces = hand.cards[0].value == kAce && hand.cards[1].value == kAce;
    gk::Card moved, card1, card2;
    // Evaluated left to right, stopping at the first failure. From 8 and 8 with 3 and king next in
    // the deck, the second 8 moves over, and the hands become 8, 3 and 8, king.
    if (!TakeFrom(hand, &moved) || !AddTo(record_.splitHand, moved) ||
        !TakeFrom(record_.deck, &card1) || !TakeFrom(record_.deck, &card2) || !AddTo(hand, card1) ||
        !AddTo(record_.splitHand, card2))
        return Fail(ep, txt::kSplitNoCard);
    double left = 0;
    if (const int money = GetMoneyLeft(user, &left); money != gk::DB_OK)
        return FailDb(ep, money);
    gk::ReplyOk(ep);
    gk::AddCardTags(ep, txt::kNewHand1Card, card1);
    gk::AddCardTags(ep, txt::kNewHand2Card, card2);
    AddMoneyLeft(ep, left);
    ep.ReleaseMessage();
    // WaitPlayerAction reads this lock and then accepts nothing but a stand.
    if (aces)
        record_.splitAcesLock = 1;
    // Set only when the split is complete. It bars a second split, and HandleDouble uses the later
    // value kSplitHand2 to pick the second stake.
    record_.splitState = kSplitHand1;
    SetState(ServerStateNo::kSendSplit);
}

// No card is dealt here: the player asks for the one extra card with "PLAYERHIT".
void Server::HandleDouble(gk::Endpoint& ep, int user) {
    ep.SetCommand(txt::kDoubleAnswer);
    // Both hands of a split start with two cards, so each can pass this check.
    if (record_.currentHand.count != 2)
        return Fail(ep, txt::kDoubleNotTwoCards);
    // A double must take one hit, and 21 cannot: refused without failing, so the player
    // stands and the hand pays as it is.
    if (const int total = HandTotals(record_.currentHand).first; total < 1 || total > 20) {
        gk::FailWithReason(ep, txt::kCantDoubleOn21);
        ep.ReleaseMessage();
        return SetState(ServerStateNo::kSendDouble);
    }
    double* slot = record_.splitState == kSplitHand2 ? &record_.stake2 : &record_.stake1;
    const double old = *slot;
    // The limits apply to the stake before doubling: with a maximum of 100, a stake of 80 may
    // become 160.
    if (!(record_.minBet <= old && old <= record_.maxBet))
        return Fail(ep, txt::kOldBetInvalid);
    double left = 0;
    if (const int money = GetMoneyLeft(user, &left); money != gk::DB_OK)
        return FailDb(ep, money);
    // The old stake is already excluded from `left`, so only its second half has to fit. With a
    // balance of 100 and a stake of 40, 60 is left, and 60 - 40 passes.
    if (!(left - old >= 0))
        return Fail(ep, txt::kNoMoneyToDouble);
    // The slot takes the whole new stake rather than the increase, since Reserve replaces what it
    // held.
    if (const int rc = Reserve(user, slot, 2 * old); rc != gk::DB_OK)
        return FailDb(ep, rc);
    gk::ReplyOk(ep);
    // From here WaitPlayerAction refuses a stand until the one extra card has been asked for.
    record_.doubleState = kDoubleCardDue;
    // The money left was read before the stake grew, so the added half is taken off here.
    AddMoneyLeft(ep, left - old);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendDouble);
}

void Server::HandleInsurance(gk::Endpoint& ep, int user) {
    // Both wishes start as no, so a request that breaks off early leaves no mark from before.
    record_.insuranceWanted1 = 0;
    record_.insuranceWanted2 = 0;
    ep.Rewind();
    // The same flag tag follows each insurance tag, so the order of these searches decides which
    // hand a flag belongs to.
    if (ep.FindNext(txt::kInsurance1) == 0)
        return Fail(ep, txt::kNoInsurance1Tag);
    if (ep.FindNext(txt::kInsuranceFlag) == 0)
        return Fail(ep, txt::kNoInsuranceFlag1Tag);
    const std::optional<std::string_view> flag1 = ep.CurrentValueText();
    if (!flag1)
        return Fail(ep, txt::kNoInsuranceFlag1Data);
    // Text other than yes counts as no; only a missing value is an error.
    record_.insuranceWanted1 = *flag1 == gk::msg::kYes ? 1 : 0;
    if (ep.FindNext(txt::kInsurance2) == 0)
        return Fail(ep, txt::kNoInsurance2Tag);
    if (ep.FindNext(txt::kInsuranceFlag) == 0)
        return Fail(ep, txt::kNoInsuranceFlag2Tag);
    const std::optional<std::string_view> flag2 = ep.CurrentValueText();
    if (!flag2)
        return Fail(ep, txt::kNoInsuranceFlag2Data);
    record_.insuranceWanted2 = *flag2 == gk::msg::kYes ? 1 : 0;
    const bool dealerAce =
        record_.dealerHand.count >= 1 && record_.dealerHand.cards[0].value == kAce;
    // Without a split finishedHand2 stays empty, so insurance for a second hand is refused here.
    // Both wishes are checked before either is reserved.
    if (record_.insuranceWanted1 != 0 && !(dealerAce && HoldsCards(record_.finishedHand1)))
        return Fail(ep, txt::kInvalidInsurance1);
    if (record_.insuranceWanted2 != 0 && !(dealerAce && HoldsCards(record_.finishedHand2)))
        return Fail(ep, txt::kInvalidInsurance2);
    // Half of each hand's stake as it stands now, after any double.
    int rc = gk::DB_OK;
    // A bet of 10 that was doubled has a stake of 20, so its insurance is 10.
    if (record_.insuranceWanted1 != 0)
        rc = Reserve(user, &record_.insurance1, record_.stake1 / 2);
    // The first insurance is already in its slot and counts when the second is checked, so both
    // must fit into the money left together.
    if (rc == gk::DB_OK && record_.insuranceWanted2 != 0)
        rc = Reserve(user, &record_.insurance2, record_.stake2 / 2);
    double left = 0;
    if (rc == gk::DB_OK)
        rc = GetMoneyLeft(user, &left);
    if (rc != gk::DB_OK)
        return FailDb(ep, rc);
    gk::ReplyOk(ep);
    AddMoneyLeft(ep, left);
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendInsurance);
}

void Server::HandleDealerCards(gk::Endpoint& ep, int user) {
    const bool split = record_.splitState != kNoSplit;
    gk::CardPile& dealer = record_.dealerHand;
    // Decided once, from the first dealer card, before drawing changes the hand.
    const DrawMode mode =
        DealerDrawMode(split, record_.finishedHand1, record_.finishedHand2, dealer.cards[0],
                       record_.insuranceWanted1 != 0, record_.insuranceWanted2 != 0);
    gk::Card drawn[gk::kPileCapacity];
    int numDrawn = 0;
    // Asked anew before each card, and sees the cards added so far. In normal drawing a dealer 6
    // takes a 10 to reach 16, then a 4 to reach 20, and stops with two drawn. In one-card mode the
    // total plays no part.
    auto wantsCard = [&] {
        if (mode == DrawMode::kOneCard)
            return numDrawn == 0;
        return mode == DrawMode::kNormal && DealerDraws(dealer);
    };
    while (wantsCard()) {
        gk::Card card;
        // The count is tested first, so `drawn` is not written past its end.
        if (numDrawn == gk::kPileCapacity || !TakeFrom(record_.deck, &card) || !AddTo(dealer, card))
            return Fail(ep, txt::kNoDealerDraw);
        drawn[numDrawn++] = card;
    }
    const double factor1 = ResultFactor(record_.finishedHand1, dealer, split);
    // Without a split stake2 is 0, so settling it as lost takes nothing.
    const double factor2 = split ? ResultFactor(record_.finishedHand2, dealer, split) : kFactorLose;
    const bool dealerBlackjack = IsBlackjack(dealer);
    // Each amount is cleared as soon as it is settled, so a later failure forfeits only
    // what is still open.
    int rc = SettleStake(env_.money, user, record_.stake1, factor1);
    // Each step runs only if the one before succeeded, and its slot is cleared at the start of the
    // next. A failure therefore leaves its own slot and the later ones filled for ForfeitStake.
    if (rc == gk::DB_OK) {
        record_.stake1 = 0;
        rc = SettleStake(env_.money, user, record_.stake2, factor2);
    }
    if (rc == gk::DB_OK) {
        record_.stake2 = 0;
        rc = SettleInsuranceStake(env_.money, user, record_.insurance1, dealerBlackjack);
    }
    if (rc == gk::DB_OK) {
        record_.insurance1 = 0;
        if (split)
            rc = SettleInsuranceStake(env_.money, user, record_.insurance2, dealerBlackjack);
    }
    double left = 0;
    if (rc == gk::DB_OK) {
        if (split)
            record_.insurance2 = 0;
        // Read after the settling, so the figure includes the winnings and no longer holds back
        // the settled stakes.
        rc = GetMoneyLeft(user, &left);
    }
    if (rc != gk::DB_OK)
        return FailDb(ep, rc);
    gk::ReplyOk(ep);
    // The number comes before the cards so that the reader knows how many follow; it is 0 when the
    // dealer did not draw.
    ep.AddTag(txt::kNumCardDealer);
    gk::WriteLongValue(ep, numDrawn);
    for (int i = 0; i < numDrawn; ++i) gk::AddCardTags(ep, txt::kDealerCard, drawn[i]);
    AddMoneyLeft(ep, left);
    AddFlag(ep, txt::kWinFlag1, FactorText(factor1));
    AddFlag(ep, txt::kWinFlag2, split ? FactorText(factor2) : txt::kNoPlay);
    // The wish marks are used because the insurance amounts have been cleared by the settling.
    AddFlag(ep, txt::kWinIns1Flag, InsuranceFlag(record_.insuranceWanted1 != 0, dealerBlackjack));
    AddFlag(ep, txt::kWinIns2Flag,
            InsuranceFlag(split && record_.insuranceWanted2 != 0, dealerBlackjack));
    ep.ReleaseMessage();
    SetState(ServerStateNo::kSendDealerCards);
}

}  // namespace bj
