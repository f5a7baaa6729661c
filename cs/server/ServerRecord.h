// The Caribbean Stud server record: 408 bytes, stored whole in saved games under "CSDATA",
// so the layout below is a file format (little-endian, 4-byte aligned).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "cs/rules/HandAnalysis.h"
#include "gamekit/server/ServerFrame.h"

namespace cs {

static_assert(std::endian::native == std::endian::little);

inline constexpr int kCardsDealt = 10;  // 0-4 the player's, 5-9 the dealer's (5 open)
inline constexpr int kDealerOpenCard = 5;

struct CSServerState {
    char gameName[gk::kGameNameSize];
    std::int32_t state;  // a ServerStateNo
    std::int32_t padding0;
    double bet;  // 2 x ante, set when the player bets
    double minAnte;
    double maxAnte;
    double ante;
    double won;      // credited at the showdown
    double balance;  // read at BEGINPLAY, less the ante, adjusted by the showdown
    std::int32_t cards[kCardsDealt];
    std::int32_t drawScratch;  // the last number drawn while dealing
    // From here on everything is recomputed at every showdown.
    std::int32_t result;
    HandAnalysis playerAnalysis;
    std::uint8_t unused0[8];
    HandAnalysis dealerAnalysis;
    std::uint8_t unused1[8];
    std::int32_t playerSuits[kHandSize];
    std::int32_t playerValues[kHandSize];
    std::int32_t dealerSuits[kHandSize];
    std::int32_t dealerValues[kHandSize];
    std::int32_t scratch;
    std::int32_t dealerNotQualified;
    std::int32_t decided;
    std::int32_t comparison;
    std::int32_t highCardComparison;  // 1 player higher, 2 dealer higher, 3 equal
    std::int32_t padding1;
};
static_assert(sizeof(CSServerState) == 408);
static_assert(offsetof(CSServerState, gameName) == 0);
static_assert(offsetof(CSServerState, state) == 16);
static_assert(offsetof(CSServerState, padding0) == 20);
static_assert(offsetof(CSServerState, bet) == 24);
static_assert(offsetof(CSServerState, minAnte) == 32);
static_assert(offsetof(CSServerState, maxAnte) == 40);
static_assert(offsetof(CSServerState, ante) == 48);
static_assert(offsetof(CSServerState, won) == 56);
static_assert(offsetof(CSServerState, balance) == 64);
static_assert(offsetof(CSServerState, cards) == 72);
static_assert(offsetof(CSServerState, drawScratch) == 112);
static_assert(offsetof(CSServerState, result) == 116);
static_assert(offsetof(CSServerState, playerAnalysis) == 120);
static_assert(offsetof(CSServerState, dealerAnalysis) == 212);
static_assert(offsetof(CSServerState, playerSuits) == 304);
static_assert(offsetof(CSServerState, playerValues) == 324);
static_assert(offsetof(CSServerState, dealerSuits) == 344);
static_assert(offsetof(CSServerState, dealerValues) == 364);
static_assert(offsetof(CSServerState, scratch) == 384);
static_assert(offsetof(CSServerState, dealerNotQualified) == 388);
static_assert(offsetof(CSServerState, decided) == 392);
static_assert(offsetof(CSServerState, comparison) == 396);
static_assert(offsetof(CSServerState, highCardComparison) == 400);
static_assert(offsetof(CSServerState, padding1) == 404);
static_assert(std::is_trivially_copyable_v<CSServerState>);

// Zeroes the record from the field at `offset` to its end.
inline void ClearFrom(CSServerState& record, std::size_t offset) {
    std::memset(reinterpret_cast<unsigned char*>(&record) + offset, 0, sizeof record - offset);
}

}  // namespace cs
