// What the wallet holds after a game reports its balance. Each running game was handed
// the wallet's balance when it started and only knows its own wins and losses since, so
// only those move the wallet: another game's results stored meanwhile stay.
#pragma once

namespace lobby {

// stored: the wallet now; last: what this game last reported (or was handed); reported:
// what it reports now. With no other change since, the report itself, bit for bit.
inline double SettledBalance(double stored, double last, double reported) {
    return stored == last ? reported : stored + (reported - last);
}

}  // namespace lobby
