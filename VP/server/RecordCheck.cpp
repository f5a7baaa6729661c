/*
 * Checks a server state record for values that cannot belong together and returns the text for the
 * first rule broken, or an empty view when all hold. The record is only read. Small predicates
 * each cover one aspect, and RecordFault fixes their order, which decides the text reported when
 * several rules are broken.
 */
#include "VP/server/RecordCheck.h"

#include <cstdint>
#include <optional>

#include "VP/rules/PayTable.h"
#include "VP/server/StateNumbers.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/Money.h"

namespace vp {

namespace {

bool IsKnownState(std::int32_t state) {
    // The states are listed one by one, so a new state must be added here too, or records holding
    // it are refused.
    switch (static_cast<ServerStateNo>(state)) {
        case ServerStateNo::kWaitClientInit:
        case ServerStateNo::kSendClientInit:
        case ServerStateNo::kWaitBeginPlay:
        case ServerStateNo::kSendBeginPlay:
        case ServerStateNo::kWaitFirstDeal:
        case ServerStateNo::kHandleFirstDeal:
        case ServerStateNo::kSendFirstDeal:
        case ServerStateNo::kWaitFinalDeal:
        case ServerStateNo::kWaitEndPlay:
        case ServerStateNo::kSendEndPlay:
        case ServerStateNo::kSendEndPlayQuit:
        case ServerStateNo::kWaitClientExit:
        case ServerStateNo::kSendClientExit:
        case ServerStateNo::kEnd:
        case ServerStateNo::kSendFail:
        case ServerStateNo::kFinished:
        case ServerStateNo::kFailed:
        case ServerStateNo::kHandleFinalDeal:
        case ServerStateNo::kSendFinalDeal:
            return true;
    }
    return false;
}

// Nothing is at stake before a deal; after it, one to five coins of a coin value.
bool IsStake(double stake, double coinValue) {
    if (stake == 0)
        return coinValue == 0 || IsCoinValue(coinValue);
    if (!IsCoinValue(coinValue))
        return false;
    // The comparison is exact, so the stake must equal the same product of coins and coin value:
    // with a coin value of 0.25, 0.75 matches at three coins, while 0.80 or 1.50 matches nothing.
    for (int coins = kMinCoins; coins <= kMaxCoins; ++coins)
        if (stake == coins * coinValue)
            return true;
    return false;
}

bool HoldsInRange(const VPServerState& r) {
    for (const HandSlot& slot : r.hand)
        if (slot.hold != 0 && slot.hold != 1)
            return false;
    return true;
}

// The deck sound, each slot empty or a card, and no card twice among them.
bool CardsOfOneDeck(const VPServerState& r) {
    std::optional<std::uint64_t> deck = gk::PileCardSet(r.deck);
    if (!deck)
        return false;
    // Starting from the deck's cards lets one test catch both a hand card still in the deck and a
    // card held in two slots.
    std::uint64_t seen = *deck;
    for (const HandSlot& slot : r.hand) {
        // Only a slot with both fields zero counts as empty; one with just one of them zero goes
        // on to the validity test.
        if (slot.card.suit == 0 && slot.card.value == 0)
            continue;
        // IsValid comes first, so CardBit is asked only about a valid card.
        if (!slot.card.IsValid() || (seen & gk::CardBit(slot.card)) != 0)
            return false;
        seen |= gk::CardBit(slot.card);
    }
    return true;
}

}  // namespace

std::string_view RecordFault(const VPServerState& r) {
    if (!IsKnownState(r.state))
        return gk::frame::kRecordState;
    if (!HoldsInRange(r))
        return gk::frame::kRecordMarks;
    if (!IsStake(r.stake, r.coinValue))
        return gk::frame::kRecordStake;
    if (!gk::IsMoneyAmount(r.balance))
        return gk::frame::kRecordBalance;
    if (!CardsOfOneDeck(r))
        return gk::frame::kRecordCards;
    return {};
}

}  // namespace vp
