// What a saved Caribbean Stud record may hold: only what this server itself leaves in it.
#pragma once

#include <string_view>

#include "cs/server/ServerRecord.h"
#include "gamekit/server/RecordCheck.h"

namespace cs {

// The first fault found, or empty: a state number of ours, the kept limits none or the
// table's, the ante none or within the table's limits and the bet none or twice the ante,
// the win and the balance amounts of money, and the cards not dealt yet (all zero) or ten
// distinct card numbers.
std::string_view RecordFault(const CSServerState& record, const gk::TableLimits& table);

}  // namespace cs
