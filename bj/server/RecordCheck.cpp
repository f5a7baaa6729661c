/*
 * Tests a loaded record group by group and names the first fault met, without changing the record.
 * RecordFault runs the tests from the plain numbers to the cards: state, marks, limits, bet with
 * stakes, then piles. The rules mirror what the round handlers store, so a new state, mark or
 * stake size there needs its counterpart here, or records saved with it are refused.
 */
#include "bj/server/RecordCheck.h"

#include <cstdint>
#include <optional>

#include "bj/server/StateNumbers.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/FrameTexts.h"

namespace bj {

namespace {

bool IsKnownState(std::int32_t state) {
    // The cast may yield a number that names no state; it then matches no case and falls through
    // to false. There is no default label, so compilers that warn about unhandled enumerators can
    // point at a state left out here.
    switch (static_cast<ServerStateNo>(state)) {
        case ServerStateNo::kWaitClientInit:
        case ServerStateNo::kSendClientInit:
        case ServerStateNo::kWaitBeginPlay:
        case ServerStateNo::kSendBeginPlay:
        case ServerStateNo::kWaitFirstDeal:
        case ServerStateNo::kHandleFirstDeal:
        case ServerStateNo::kSendFirstDeal:
        case ServerStateNo::kWaitPlayerAction:
        case ServerStateNo::kHandleStand:
        case ServerStateNo::kHandleDouble:
        case ServerStateNo::kHandleHit:
        case ServerStateNo::kSendHit:
        case ServerStateNo::kWaitEndPlay:
        case ServerStateNo::kSendEndPlay:
        case ServerStateNo::kSendEndPlayQuit:
        case ServerStateNo::kWaitClientExit:
        case ServerStateNo::kSendClientExit:
        case ServerStateNo::kClientExitSent:
        case ServerStateNo::kSendFail:
        case ServerStateNo::kEnded:
        case ServerStateNo::kFailed:
        case ServerStateNo::kWaitDealerCards:
        case ServerStateNo::kSendHandsDone:
        case ServerStateNo::kSendNextHand:
        case ServerStateNo::kSendInsurance:
        case ServerStateNo::kSendDealerCards:
        case ServerStateNo::kWaitInsurance:
        case ServerStateNo::kHandleSplit:
        case ServerStateNo::kSendDouble:
        case ServerStateNo::kSendSplit:
            return true;
    }
    return false;
}

bool InRange(std::int32_t mark, std::int32_t last) {
    return mark >= 0 && mark <= last;
}

// Marks are stored as plain integers, so the upper bound is the last value of each sequence, and 1
// for a yes or no mark.
bool MarksInRange(const BJServerState& r) {
    return InRange(r.doubleState, kDoubleCardTaken) && InRange(r.splitState, kSplitHand2) &&
           InRange(r.splitAcesLock, 1) && InRange(r.insuranceWanted1, 1) &&
           InRange(r.insuranceWanted2, 1);
}

// Stakes follow the bet: reserved as it (a split's second hand too), doubled once, and an
// insurance is half of either.
bool StakesFollowTheBet(const BJServerState& r) {
    const double bet = r.bet;
    // Exact comparison holds because stakes are copies of the bet, and doubling or halving a
    // double is exact for ordinary amounts. A bet of 10 allows stakes of 0, 10 or 20 and
    // insurances of 0, 5 or 10; a bet of 0 allows only 0. A NaN equals nothing and is refused.
    auto isStake = [bet](double s) { return s == 0 || s == bet || s == 2 * bet; };
    auto isInsurance = [bet](double s) { return s == 0 || s == bet / 2 || s == bet; };
    return isStake(r.stake1) && isStake(r.stake2) && isInsurance(r.insurance1) &&
           isInsurance(r.insurance2);
}

// Every pile sound, and the deck holding none of the cards dealt from it.
bool PilesAreOneDeck(const BJServerState& r) {
    const std::optional<std::uint64_t> deck = gk::PileCardSet(r.deck);
    if (!deck)
        return false;
    // Dealt piles are compared with the deck but not with each other: FinishHand copies the
    // current hand into a finished one and leaves the original in place after the last hand, so
    // those two rightly share cards.
    for (const gk::CardPile* pile :
         {&r.currentHand, &r.dealerHand, &r.finishedHand1, &r.finishedHand2, &r.splitHand}) {
        const std::optional<std::uint64_t> cards = gk::PileCardSet(*pile);
        if (!cards || (*cards & *deck) != 0)
            return false;
    }
    return true;
}

}  // namespace

std::string_view RecordFault(const BJServerState& r, const gk::TableLimits& table) {
    if (!IsKnownState(r.state))
        return gk::frame::kRecordState;
    if (!MarksInRange(r))
        return gk::frame::kRecordMarks;
    if (!gk::AreKeptLimits(r.minBet, r.maxBet, table))
        return gk::frame::kRecordLimits;
    // The bet is tested first because the stakes are judged only by their relation to it.
    if (!gk::IsZeroOrWithin(r.bet, table) || !StakesFollowTheBet(r))
        return gk::frame::kRecordStake;
    if (!PilesAreOneDeck(r))
        return gk::frame::kRecordCards;
    // An empty text means that no fault was found.
    return {};
}

}  // namespace bj
