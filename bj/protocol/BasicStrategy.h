// The Black Jack basic strategy a robot plays: a table of plays by hand and dealer up
// card, for one deck, the dealer standing on every 17 and drawing his second card only after
// the player has finished (so a dealer blackjack takes doubled and split stakes too).
#pragma once

#include <cstdint>
#include <string>

#include "bj/protocol/Strategy.h"

namespace bj {

enum class BjPlay : std::uint8_t { kHit, kStand, kDouble, kSplit };

// Columns: the dealer's up card by count, two .. ten, then the ace.
inline constexpr int kBjUpColumns = 10;
inline constexpr int kBjMaxTotal = 21;

// Index of the column for a card count 1 (ace) .. 10.
constexpr int BjUpColumn(int count) {
    return count == 1 ? 9 : count - 2;
}

struct BjStrategyTable {
    using Row = BjPlay[kBjUpColumns];
    // Two-card hands, a split hand's included. kDouble means: double, or play the row of
    // hands that cannot double when the server would refuse.
    Row hard[kBjMaxTotal + 1];  // hard totals 4..20, unsplit pairs included
    Row soft[kBjMaxTotal + 1];  // an ace and 1..9: soft 12..20
    // Pairs by count, 1 (aces) .. 10: kSplit, or the play of the pair left unsplit.
    Row pair[11];
    // Hands that cannot double (three cards or more): hit or stand.
    Row hardMulti[kBjMaxTotal + 1];  // hard 4..20
    Row softMulti[kBjMaxTotal + 1];  // soft 12..20

    bool operator==(const BjStrategyTable& other) const;
};

// What the table says for a hand: its best total and whether an ace counts 11, the count of
// a pair (0 when the hand is no pair of two cards), and what the server would accept now.
struct BjHandFacts {
    int total = 0;
    bool soft = false;
    int pairCount = 0;
    int cardCount = 0;
    bool canDouble = false;
    bool canSplit = false;
};

// The table below, as written in BjStrategyTable.cpp.
const BjStrategyTable& BjBasicStrategy();

// The play for a hand against the dealer's up card count (1 ace .. 10). Never kDouble or
// kSplit where the facts say the server would refuse; 21 always stands.
BjPlay BjChoosePlay(const BjStrategyTable& table, const BjHandFacts& hand, int upCount);

// The table as rows of letters (H hit, S stand, D double, P split), one block per kind.
std::string FormatBjStrategy(const BjStrategyTable& table);

// The basic strategy as a round driver's player; never insures.
class BjBasicPlayer final : public Strategy {
  public:
    Action Decide(const HandView& hand, const gk::Card& dealerUp) override;
};

}  // namespace bj
