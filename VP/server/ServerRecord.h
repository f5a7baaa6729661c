// The server's record: plain data stored whole in saved games under "VPDATA", so its layout
// is fixed (little-endian, 552 bytes).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "VP/rules/EvaluateHand.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/ServerFrame.h"

namespace vp {

static_assert(std::endian::native == std::endian::little);

struct HandSlot {
    gk::Card card;
    std::int32_t hold;  // 1 held, 0 not
};
static_assert(sizeof(HandSlot) == 12);
static_assert(offsetof(HandSlot, hold) == 8);

struct VPServerState {
    char gameName[gk::kGameNameSize];
    HandSlot hand[kHandSize];
    // Positions of the hand in ascending value order, rebuilt by every evaluation;
    // meaningless when loaded.
    std::int32_t evalOrder[kHandSize];
    gk::CardPile deck;
    std::int32_t padding1;
    double stake;        // dollars: coins bet x coin value; 0 when nothing is outstanding
    double balance;      // as last read: at CLIENTINIT and after each final deal
    double coinValue;    // 0.25, 1 or 5
    std::int32_t state;  // a ServerStateNo
    std::int32_t padding2;
};
static_assert(sizeof(VPServerState) == 552);
static_assert(offsetof(VPServerState, gameName) == 0);
static_assert(offsetof(VPServerState, hand) == 16);
static_assert(offsetof(VPServerState, evalOrder) == 76);
static_assert(offsetof(VPServerState, deck) == 96);
static_assert(offsetof(VPServerState, padding1) == 516);
static_assert(offsetof(VPServerState, stake) == 520);
static_assert(offsetof(VPServerState, balance) == 528);
static_assert(offsetof(VPServerState, coinValue) == 536);
static_assert(offsetof(VPServerState, state) == 544);
static_assert(offsetof(VPServerState, padding2) == 548);
static_assert(std::is_trivially_copyable_v<VPServerState>);
static_assert(std::is_standard_layout_v<VPServerState>);

// The coin values a bet may be made in.
inline bool IsCoinValue(double value) {
    return value == 0.25 || value == 1.0 || value == 5.0;
}

}  // namespace vp
