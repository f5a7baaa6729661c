// What a saved Video Poker record may hold: only what this server itself leaves in it.
#pragma once

#include <string_view>

#include "VP/server/ServerRecord.h"

namespace vp {

// The first fault found, or empty: a state number of ours, the coin value none or one of
// the game's, the stake none or one to five coins of it, the balance an amount of money,
// the holds 0 or 1, and the hand's cards (each none or valid) and the deck distinct cards of
// one deck.
std::string_view RecordFault(const VPServerState& record);

}  // namespace vp
