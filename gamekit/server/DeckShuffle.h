// The two ways the shuffle picks its cards. Both take the k-th card still remaining in the
// ordered deck (diamonds, hearts, clubs, spades, each ace to king) for k = the generator's
// next number modulo the cards left, and fill the slots from the top down: the same deck and
// the same draws from the generator either way. The bit-deposit way is used where the
// processor has the instruction; the portable way everywhere else.
#pragma once

#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Cards.h"

namespace gk::shuffle {

void FillPortable(Card (&cards)[kPileCapacity], CardRandom& random);

// Whether this processor has the bit-deposit instruction FillByDeposit needs.
bool HasDeposit();
// Only where HasDeposit().
void FillByDeposit(Card (&cards)[kPileCapacity], CardRandom& random);

}  // namespace gk::shuffle
