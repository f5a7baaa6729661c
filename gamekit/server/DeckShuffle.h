// The two ways the shuffle picks its cards. Both take the k-th card still remaining in the
// ordered deck (diamonds, hearts, clubs, spades, each ace to king) for k = the generator's
// next number modulo the cards left, and fill the slots from the top down: the same deck and
// the same draws from the generator either way. Fill uses the bit-deposit way only where the
// processor has the instruction and, timed once at the first shuffle, it is the faster of the
// two there (on some processors the instruction is microcoded and many times slower); the
// portable way everywhere else.
#pragma once

#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Cards.h"

namespace gk::shuffle {

// The shuffle every deck uses: one of the two below, chosen once per process.
void Fill(Card (&cards)[kPileCapacity], CardRandom& random);

void FillPortable(Card (&cards)[kPileCapacity], CardRandom& random);

// Whether this processor has the bit-deposit instruction FillByDeposit needs.
bool HasDeposit();
// Only where HasDeposit().
void FillByDeposit(Card (&cards)[kPileCapacity], CardRandom& random);
// Whether Fill uses FillByDeposit: HasDeposit() and it shuffled faster than FillPortable when
// both were timed on this processor.
bool DepositIsFaster();

}  // namespace gk::shuffle
