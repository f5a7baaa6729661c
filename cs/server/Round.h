// What a round does to the server record: the deal of ten distinct cards and the showdown.
#pragma once

#include "cs/rules/Payout.h"
#include "cs/server/ServerRecord.h"
#include "gamekit/server/CardRandom.h"

namespace cs {

// Fills the ten card places in order, each with CardRandom mod 52 drawn again while the
// number is already in an earlier place.
void DealCards(CSServerState& record, gk::CardRandom& random);

// Recomputes everything from `result` on: both hands split, analysed and compared, then
// the settlement of the record's ante. Moves no money.
Settlement RunShowdown(CSServerState& record);

}  // namespace cs
