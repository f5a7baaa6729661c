/*
 * Plays the client side of Black Jack rounds as a chain of request-answer exchanges, stepping the
 * server itself while it waits. Open fetches the balance and limits, PlayRound runs deal, player
 * hands, insurance and dealer in that order, and Close leaves the table. Each exchange is begun,
 * filled, awaited, read tag by tag and released before the next one starts. The steps share a
 * mirror of the round, from which the strategy's choices are worked out. A failed exchange breaks
 * the session for good; a call refused up front does not.
 */
#include "bj/protocol/RoundDriver.h"

#include "bj/protocol/Texts.h"
#include "bj/rules/HandRules.h"
#include "gamekit/messaging/NumberText.h"

namespace bj {

namespace {

// An exchange takes a few server steps; far more means the server is not answering.
const gk::Waiting kWaiting{64, txt::kDriverNoAnswer, txt::kDriverNoAnswer,
                           [](int result) { return result != gk::kStepServing; },
                           gk::frame::kDriverServerGone};

}  // namespace

RoundDriver::RoundDriver(gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
                         int user)
    : server_(server),
      client_(client),
      serverEndpoint_(serverEndpoint),
      user_(user),
      exchange_(client, gk::Exchange::Reason::kErrorOfNotOk) {
    view_.cards.reserve(gk::kPileCapacity);
}

// --- Messages ---

bool RoundDriver::Failed(std::string_view text) {
    exchange_.Fail(text);
    return Broken();
}

// Returns false in every case, so callers can end a check with "|| Broken()". Nothing sets the
// phase back to kOpen afterwards.
bool RoundDriver::Broken() {
    // Copied before Done releases the exchange the reason belongs to.
    lastError_ = exchange_.failure();
    exchange_.Done();
    phase_ = Phase::kBroken;
    return false;
}

bool RoundDriver::Done() {
    return exchange_.Done();
}

bool RoundDriver::Begin(std::string_view command) {
    return exchange_.Begin(command) || Failed(txt::kDriverCantSend);
}

void RoundDriver::AddMoney(std::string_view name, double amount) {
    gk::AddMoneyTag(client_, name, amount);
}

bool RoundDriver::Exchange(std::string_view answer, std::string_view invalidText,
                           std::string_view notOkText) {
    return exchange_.Await([this] { return server_.ServerStep(serverEndpoint_, user_); }, kWaiting,
                           {answer, invalidText, notOkText}) ||
           Broken();
}

bool RoundDriver::ReadMoney(std::string_view tag, std::string_view noTagText,
                            std::string_view noDataText, double* amount) {
    return exchange_.ReadMoney(tag, amount, noTagText, noDataText) || Broken();
}

bool RoundDriver::ReadCard(std::string_view tag, std::string_view noTagText,
                           std::string_view noDataText, gk::CardPile* into) {
    return exchange_.ReadCardInto(tag, into, noTagText, noDataText, txt::kDriverHandFull) ||
           Broken();
}

bool RoundDriver::ReadFactor(std::string_view tag, std::string_view noTagText, double* factor) {
    if (!exchange_.Find(tag, noTagText))
        return Broken();
    const std::string_view text = client_.CurrentValueText().value_or(std::string_view());
    // In a round without a split stake2_ is 0, so whatever factor hand 2 gets adds nothing to the
    // sum in DealerPlays.
    if (text == txt::kNoPlay) {
        *factor = kFactorLose;
        return true;
    }
    return FactorFromText(text, factor) ? true : Failed(txt::kDriverBadFlag);
}

// --- Session ---

std::optional<double> RoundDriver::Open() {
    // Success moves the phase to kOpen and failure to kBroken, so one driver gets a single attempt
    // at Open.
    if (phase_ != Phase::kNew) {
        lastError_.assign(txt::kDriverAlreadyOpen);
        return std::nullopt;
    }
    if (!Begin(gk::frame::kClientInit) ||
        !Exchange(gk::frame::kClientInitAnswer, gk::frame::kClientInitInvalid,
                  gk::frame::kClientInitNotOk) ||
        !ReadMoney(gk::frame::kMoneyAmount, gk::frame::kClientInitNoMoneyTag,
                   gk::frame::kClientInitNoMoney, &balance_) ||
        !ReadMoney(gk::frame::kMinBet, txt::kClientInitNoMinBetTag, txt::kClientInitNoMinBet,
                   &minBet_) ||
        !ReadMoney(gk::frame::kMaxBet, txt::kClientInitNoMaxBetTag, txt::kClientInitNoMaxBet,
                   &maxBet_))
        return std::nullopt;
    Done();
    moneyLeft_ = balance_;
    phase_ = Phase::kOpen;
    return balance_;
}

// The phase becomes kClosed only when the last exchange succeeds; a failure on the way leaves it
// kBroken.
bool RoundDriver::Close() {
    if (phase_ != Phase::kOpen) {
        lastError_.assign(phase_ == Phase::kBroken ? txt::kDriverBroken : txt::kDriverNotOpen);
        return false;
    }
    // A departing player passes one "BEGINPLAY" before "ENDPLAY" and "CLIENTEXIT".
    if (!Begin(gk::frame::kBeginPlay) ||
        !Exchange(gk::frame::kBeginPlayAnswer, gk::frame::kBeginPlayInvalid,
                  gk::frame::kBeginPlayNotOk) ||
        !ReadMoney(gk::frame::kMoneyAmount, txt::kBeginPlayNoMoneyTag, txt::kBeginPlayNoMoney,
                   &balance_))
        return false;
    Done();
    if (!EndPlay(gk::frame::kEndPlayQuitInvalid, gk::frame::kEndPlayQuitNotOk) ||
        !Begin(gk::frame::kClientExit) ||
        !Exchange(gk::frame::kClientExitAnswer, gk::frame::kClientExitInvalid,
                  gk::frame::kClientExitNotOk))
        return false;
    Done();
    phase_ = Phase::kClosed;
    return true;
}

bool RoundDriver::EndPlay(std::string_view invalidText, std::string_view notOkText) {
    return Begin(gk::frame::kEndPlay) &&
           Exchange(gk::frame::kEndPlayAnswer, invalidText, notOkText) && Done();
}

// --- A round ---

std::optional<RoundOutcome> RoundDriver::PlayRound(double bet, Strategy& strategy) {
    if (phase_ != Phase::kOpen) {
        lastError_.assign(phase_ == Phase::kBroken ? txt::kDriverBroken : txt::kDriverNotOpen);
        return std::nullopt;
    }
    // Refused here, the server never sees the bet and the session goes on.
    if (!(minBet_ <= bet && bet <= maxBet_)) {
        // The negated test also lands here for a NaN bet, as comparisons with NaN are false.
        lastError_.assign(txt::kDriverBetLimits);
        return std::nullopt;
    }
    // The mirror still holds the previous round. NextHand in particular relies on an empty
    // finished1_ to recognise the first hand.
    current_.Clear();
    waiting_.Clear();
    finished1_.Clear();
    finished2_.Clear();
    dealer_.Clear();
    stake1_ = stake2_ = insurance1_ = insurance2_ = 0;
    splitState_ = doubleState_ = 0;
    acesLock_ = false;

    // The chain stops at the first failure. DealerPlays fills the outcome before ENDPLAY runs, so
    // a failed EndPlay discards a result already worked out.
    RoundOutcome outcome;
    if (!Begin(gk::frame::kBeginPlay) ||
        !Exchange(gk::frame::kBeginPlayAnswer, gk::frame::kBeginPlayInvalid,
                  gk::frame::kBeginPlayNotOk) ||
        !ReadMoney(gk::frame::kMoneyAmount, txt::kBeginPlayNoMoneyTag, txt::kBeginPlayNoMoney,
                   &balance_) ||
        !Done() || !Deal(bet) || !PlayHands(strategy) || !Insure(strategy) ||
        !DealerPlays(&outcome) || !EndPlay(gk::frame::kEndPlayInvalid, gk::frame::kEndPlayNotOk))
        return std::nullopt;
    return outcome;
}

// The two player cards carry the same tag and are told apart only by order, so the reads must
// follow the message: card, card, dealer card, money left. stake1_ is set only once the whole
// answer has been read.
bool RoundDriver::Deal(double bet) {
    if (!Begin(gk::frame::kFirstDeal))
        return false;
    AddMoney(gk::frame::kBet, bet);
    if (!Exchange(gk::frame::kFirstDealAnswer, gk::frame::kFirstDealInvalid,
                  gk::frame::kFirstDealNotOk) ||
        !ReadCard(txt::kPlayerCard, txt::kFirstDealNoCard1Tag, txt::kFirstDealNoCard1, &current_) ||
        !ReadCard(txt::kPlayerCard, txt::kFirstDealNoCard2Tag, txt::kFirstDealNoCard2, &current_) ||
        !ReadCard(txt::kDealerCard, txt::kFirstDealNoDealerTag, txt::kFirstDealNoDealer,
                  &dealer_) ||
        !ReadMoney(gk::frame::kMoneyLeft, txt::kFirstDealNoMoneyTag, txt::kFirstDealNoMoney,
                   &moneyLeft_))
        return false;
    stake1_ = bet;
    return Done();
}

// With decision false, as Insure calls it, canDouble and canSplit both come out false. The count
// is clamped to 0 to kPileCapacity before the array is copied.
void RoundDriver::View(const gk::CardPile& hand, bool decision) {
    const int n =
        hand.count < 0 ? 0 : (hand.count > gk::kPileCapacity ? gk::kPileCapacity : hand.count);
    view_.cards.assign(hand.cards, hand.cards + n);
    view_.total = BestTotal(hand);
    view_.soft = IsSoft(hand);
    view_.splitHand = splitState_ != 0;
    // Doubling and splitting need an untouched two-card hand. Unless aces were split, the second
    // hand may double again, as NextHand resets doubleState_, but it may not split, as splitState_
    // is then 2.
    const bool fresh = decision && n == 2 && doubleState_ == 0 && !acesLock_;
    const double stake = CurrentStake();
    // A double costs the stake once more. With limits 5 to 100, a stake of 20 and 15 left, the
    // stake is in range but 15 - 20 is negative, so canDouble is false.
    view_.canDouble = fresh && minBet_ <= stake && stake <= maxBet_ && moneyLeft_ - stake >= 0;
    view_.canSplit = fresh && splitState_ == 0 && IsPair(hand) && moneyLeft_ - stake1_ >= 0;
}

// Sends one move per pass until NextHand finds no hand left. A double takes three passes: DOUBLE
// sets doubleState_ to 1, the forced hit sets it to 2, and the forced stand ends the hand, unless
// the hit went bust.
bool RoundDriver::PlayHands(Strategy& strategy) {
    for (;;) {
        Action action = Action::kStand;
        // The moves nobody chooses: 21 and split aces stand, a double takes its one card.
        if (acesLock_ || HandTotals(current_).first == 21 || doubleState_ == 2) {
            action = Action::kStand;
        } else if (doubleState_ == 1) {
            action = Action::kHit;
        } else {
            View(current_, true);
            action = strategy.Decide(view_, dealer_.cards[0]);
            if ((action == Action::kDouble && !view_.canDouble) ||
                (action == Action::kSplit && !view_.canSplit))
                action = Action::kHit;
        }
        bool finished = false;
        switch (action) {
            case Action::kStand:
                if (!Stand())
                    return false;
                finished = true;
                break;
            case Action::kHit:
                if (!Hit(&finished))
                    return false;
                break;
            case Action::kDouble:
                if (!DoubleDown())
                    return false;
                break;
            case Action::kSplit:
                if (!Split())
                    return false;
                break;
        }
        if (finished && !NextHand())
            return true;
    }
}

bool RoundDriver::Stand() {
    return Begin(txt::kPlayerStand) &&
           Exchange(txt::kPlayerStandAnswer, txt::kStandInvalid, txt::kStandNotOk) && Done();
}

// The server decides what is a bust: a BUST tag after the card marks it. The client's own total is
// not consulted.
bool RoundDriver::Hit(bool* bust) {
    if (doubleState_ == 1)
        doubleState_ = 2;
    if (!Begin(txt::kPlayerHit) ||
        !Exchange(txt::kPlayerHitAnswer, txt::kHitInvalid, txt::kHitNotOk) ||
        !ReadCard(txt::kPlayerCard, txt::kHitNoCardTag, txt::kHitNoCard, &current_))
        return false;
    *bust = client_.FindNext(txt::kBust) != 0;
    return Done();
}

bool RoundDriver::DoubleDown() {
    if (!Begin(txt::kDouble) ||
        !Exchange(txt::kDoubleAnswer, txt::kDoubleInvalid, txt::kDoubleNotOk) ||
        !ReadMoney(gk::frame::kMoneyLeft, txt::kDoubleNoMoneyTag, txt::kDoubleNoMoney, &moneyLeft_))
        return false;
    // CurrentStake returns a reference, so the stake of the hand in play is changed: while hand 2
    // is played, 10 becomes 20 in stake2_ and stake1_ stays as it was.
    CurrentStake() *= 2;
    doubleState_ = 1;
    return Done();
}

bool RoundDriver::Split() {
    // Must be worked out before TakeCard removes a card from the pair.
    const bool aces = current_.cards[0].value == kAce && current_.cards[1].value == kAce;
    gk::Card top;
    // The split is mirrored before the request: a pair of eights leaves one 8 in current_ and puts
    // the other in waiting_. The answer then gives each hand its second card.
    if (current_.TakeCard(&top.suit, &top.value) == 0 || waiting_.AddCard(top.suit, top.value) == 0)
        return Failed(txt::kSplitNoTopCard);
    if (!Begin(txt::kSplit) || !Exchange(txt::kSplitAnswer, txt::kSplitInvalid, txt::kSplitNotOk) ||
        !ReadCard(txt::kNewHand1Card, txt::kSplitNoCard1Tag, txt::kSplitNoCard1, &current_) ||
        !ReadCard(txt::kNewHand2Card, txt::kSplitNoCard2Tag, txt::kSplitNoCard2, &waiting_) ||
        !ReadMoney(gk::frame::kMoneyLeft, txt::kSplitNoMoneyTag, txt::kSplitNoMoney, &moneyLeft_))
        return false;
    splitState_ = 1;
    stake2_ = stake1_;
    acesLock_ = aces;
    return Done();
}

// finished1_ serves as the marker: while it is empty, the hand just ended is the first one. A
// waiting hand then becomes current_; otherwise the player's part is over.
bool RoundDriver::NextHand() {
    if (finished1_.count == 0) {
        finished1_ = current_;
        if (waiting_.count > 0) {
            current_ = waiting_;
            waiting_.Clear();
            splitState_ = 2;
            // Without this a double on hand 1 would make PlayHands stand on hand 2 at once.
            // acesLock_ stays set, because both split aces must stand.
            doubleState_ = 0;
            return true;
        }
    } else {
        finished2_ = current_;
    }
    return false;
}

bool RoundDriver::Insure(Strategy& strategy) {
    const gk::Card up = dealer_.cards[0];
    bool want1 = false, want2 = false;
    // Local budget, so hand 2 is offered only what hand 1 leaves. With stakes of 20 and 20 and 15
    // left, insuring hand 1 takes 10, and the remaining 5 does not cover the 10 for hand 2.
    double left = moneyLeft_;
    if (up.value == kAce) {
        if (finished1_.count > 0 && stake1_ / 2 <= left) {
            View(finished1_, false);
            want1 = strategy.WantInsurance(view_, up);
            if (want1) {
                insurance1_ = stake1_ / 2;
                left -= insurance1_;
            }
        }
        if (splitState_ == 2 && finished2_.count > 0 && stake2_ / 2 <= left) {
            View(finished2_, false);
            want2 = strategy.WantInsurance(view_, up);
            if (want2)
                insurance2_ = stake2_ / 2;
        }
    }
    if (!Begin(txt::kInsurance))
        return false;
    client_.AddTag(txt::kInsurance1);
    client_.AddYesNo(txt::kInsuranceFlag, want1 ? 1 : 0);
    client_.AddTag(txt::kInsurance2);
    client_.AddYesNo(txt::kInsuranceFlag, want2 ? 1 : 0);
    return Exchange(txt::kInsuranceAnswer, txt::kInsuranceInvalid, txt::kInsuranceNotOk) &&
           ReadMoney(gk::frame::kMoneyLeft, txt::kInsuranceNoMoneyTag, txt::kInsuranceNoMoney,
                     &moneyLeft_) &&
           Done();
}

bool RoundDriver::DealerPlays(RoundOutcome* outcome) {
    if (!Begin(txt::kWantDealerCards) ||
        !Exchange(txt::kWantDealerCardsAnswer, txt::kDealerInvalid, txt::kDealerNotOk))
        return false;
    long drawn = -1;
    if (!exchange_.ReadLong(txt::kNumCardDealer, &drawn, txt::kDealerNoCountTag,
                            txt::kDriverBadCount))
        return Broken();
    // Zero is valid and means no further card; those that come are added to the up card Deal put
    // in dealer_. The limit also bounds the loop below.
    if (drawn < 0 || drawn > gk::kPileCapacity)
        return Failed(txt::kDriverBadCount);
    for (long i = 0; i < drawn; ++i)
        if (!ReadCard(txt::kDealerCard, txt::kDealerNoCardTag, txt::kDealerNoCard, &dealer_))
            return false;
    double factor1 = 0, factor2 = 0, ins1 = 0, ins2 = 0;
    if (!ReadMoney(gk::frame::kMoneyLeft, txt::kDealerNoMoneyTag, txt::kDealerNoMoney, &balance_) ||
        !ReadFactor(txt::kWinFlag1, txt::kDealerNoWinFlag1Tag, &factor1) ||
        !ReadFactor(txt::kWinFlag2, txt::kDealerNoWinFlag2Tag, &factor2))
        return false;
    // The insurance flags are read when present: "WIN" pays 2 to 1 on top of the stake.
    if (client_.FindNext(txt::kWinIns1Flag) != 0) {
        // A flag without a value compares unequal to WIN and counts as 0. A won insurance of 10
        // returns 30: the 10 itself and 20 winnings.
        ins1 = client_.CurrentValueText() == txt::kWin ? 3.0 : 0.0;
        if (client_.FindNext(txt::kWinIns2Flag) != 0)
            ins2 = client_.CurrentValueText() == txt::kWin ? 3.0 : 0.0;
    }
    moneyLeft_ = balance_;
    outcome->staked = stake1_ + stake2_ + insurance1_ + insurance2_;
    outcome->returned =
        factor1 * stake1_ + factor2 * stake2_ + ins1 * insurance1_ + ins2 * insurance2_;
    outcome->balance = balance_;
    return Done();
}

}  // namespace bj
