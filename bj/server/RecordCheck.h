// What a saved Black Jack record may hold: only what this server itself leaves in it.
#pragma once

#include <string_view>

#include "bj/server/ServerRecord.h"
#include "gamekit/server/RecordCheck.h"

namespace bj {

// The first fault found, or empty: a state number of ours, the double, split and insurance
// marks in range, the kept limits none or the table's, the bet none or within the table's
// limits, each stake none, the bet or twice it (a double), each insurance none or half a
// stake, every pile of distinct valid cards, and no card both in the deck and dealt.
std::string_view RecordFault(const BJServerState& record, const gk::TableLimits& table);

}  // namespace bj
