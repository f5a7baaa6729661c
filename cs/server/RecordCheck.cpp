/*
 * Judges a record by reading it only, in a fixed order: state, limits, stake, balance, cards.
 * RecordFault returns the text for the first check that fails, so a record with several faults
 * reports the earliest; the two local helpers answer for the state range and the cards.
 */
#include "cs/server/RecordCheck.h"

#include <cstdint>

#include "cs/rules/CardNumber.h"
#include "cs/server/StateNumbers.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/Money.h"

namespace cs {

namespace {

bool IsKnownState(std::int32_t state) {
    return state >= static_cast<std::int32_t>(ServerStateNo::kWaitClientInit) &&
           state <= static_cast<std::int32_t>(ServerStateNo::kFailed);
}

bool CardsAreADeal(const CSServerState& r) {
    std::uint64_t dealt = 0;
    bool anyDealt = false;
    for (const std::int32_t n : r.cards) {
        if (!IsCardNumber(n))
            return false;
        anyDealt = anyDealt || n != 0;
    }
    // Distinct numbers can include 0 only once, so all zeros cannot be a deal. Without this exit
    // the second zero would be refused below as a repeat.
    if (!anyDealt)
        return true;  // before the first deal
    for (const std::int32_t n : r.cards) {
        // Cards 7, 0, 7: the first sets bit 7, the third finds it set and the record is refused.
        if ((dealt >> n & 1U) != 0)
            return false;
        dealt |= std::uint64_t{1} << n;
    }
    return true;
}

}  // namespace

std::string_view RecordFault(const CSServerState& r, const gk::TableLimits& table) {
    if (!IsKnownState(r.state))
        return gk::frame::kRecordState;
    if (!gk::AreKeptLimits(r.minAnte, r.maxAnte, table))
        return gk::frame::kRecordLimits;
    if (!gk::IsZeroOrWithin(r.ante, table) || !(r.bet == 0 || r.bet == 2 * r.ante) ||
        !gk::IsMoneyAmount(r.won))
        return gk::frame::kRecordStake;
    if (!gk::IsMoneyAmount(r.balance))
        return gk::frame::kRecordBalance;
    if (!CardsAreADeal(r))
        return gk::frame::kRecordCards;
    return {};
}

}  // namespace cs
