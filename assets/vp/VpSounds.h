// The machine's sounds, synthesised: its buttons' beep, the hold chirp, the looping card
// flip, the coin dropping into the slot and coins falling into the tray. Samples in -1..1
// at the wave rate.
#pragma once

#include <vector>

namespace vpsound {

std::vector<double> ButtonBeep();
std::vector<double> HoldChirp();
// Whole periods of ticks, so the sample loops without a seam.
std::vector<double> FlipLoop();
std::vector<double> CoinDrop();
// At most the eight frames (160 ms) of one payout cycle.
std::vector<double> CoinsInTray();

}  // namespace vpsound
