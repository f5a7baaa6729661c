// The Black Jack server's whole state: one fixed-layout record of 2624 bytes, zeroed on
// creation and stored byte for byte in saved games under "BJDATA".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "gamekit/server/Cards.h"
#include "gamekit/server/ServerFrame.h"

namespace bj {

static_assert(std::endian::native == std::endian::little);

// Double states: 0 none, 1 doubled and the extra card still to take, 2 extra card taken.
inline constexpr std::int32_t kNoDouble = 0;
inline constexpr std::int32_t kDoubleCardDue = 1;
inline constexpr std::int32_t kDoubleCardTaken = 2;
// Split states: 0 none, 1 hand 1 being played, 2 hand 2 being played (or played).
inline constexpr std::int32_t kNoSplit = 0;
inline constexpr std::int32_t kSplitHand1 = 1;
inline constexpr std::int32_t kSplitHand2 = 2;

struct BJServerState {
    char gameName[gk::kGameNameSize];
    gk::CardPile currentHand;  // the hand being played now
    gk::CardPile dealerHand;
    gk::CardPile deck;
    gk::CardPile finishedHand1;
    gk::CardPile finishedHand2;
    gk::CardPile splitHand;  // the second hand of a split until it is played
    double bet;              // accepted with "FIRSTDEAL"
    std::int32_t reserved1;
    std::int32_t doubleState;
    std::int32_t splitState;
    std::int32_t splitAcesLock;
    std::int32_t state;  // a ServerStateNo
    std::int32_t insuranceWanted1;
    std::int32_t insuranceWanted2;
    std::int32_t reserved2;
    // Reserved, not debited: the balance moves only when the round is settled.
    double stake1;
    double stake2;
    double insurance1;
    double insurance2;
    double minBet;
    double maxBet;
};

static_assert(sizeof(BJServerState) == 2624);
static_assert(offsetof(BJServerState, gameName) == 0);
static_assert(offsetof(BJServerState, currentHand) == 16);
static_assert(offsetof(BJServerState, dealerHand) == 436);
static_assert(offsetof(BJServerState, deck) == 856);
static_assert(offsetof(BJServerState, finishedHand1) == 1276);
static_assert(offsetof(BJServerState, finishedHand2) == 1696);
static_assert(offsetof(BJServerState, splitHand) == 2116);
static_assert(offsetof(BJServerState, bet) == 2536);
static_assert(offsetof(BJServerState, reserved1) == 2544);
static_assert(offsetof(BJServerState, doubleState) == 2548);
static_assert(offsetof(BJServerState, splitState) == 2552);
static_assert(offsetof(BJServerState, splitAcesLock) == 2556);
static_assert(offsetof(BJServerState, state) == 2560);
static_assert(offsetof(BJServerState, insuranceWanted1) == 2564);
static_assert(offsetof(BJServerState, insuranceWanted2) == 2568);
static_assert(offsetof(BJServerState, reserved2) == 2572);
static_assert(offsetof(BJServerState, stake1) == 2576);
static_assert(offsetof(BJServerState, stake2) == 2584);
static_assert(offsetof(BJServerState, insurance1) == 2592);
static_assert(offsetof(BJServerState, insurance2) == 2600);
static_assert(offsetof(BJServerState, minBet) == 2608);
static_assert(offsetof(BJServerState, maxBet) == 2616);

// What the player may still spend: the balance less every reserved stake.
inline double MoneyLeft(const BJServerState& r, double balance) {
    return balance - r.stake1 - r.stake2 - r.insurance1 - r.insurance2;
}

}  // namespace bj
