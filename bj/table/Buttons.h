// The Black Jack button table as the button code takes it, built from the layout: pictures,
// places, hints, press sounds and which clicks are recorded for a restore.
#pragma once

#include <vector>

#include "gamekit/graphics/ButtonTable.h"

namespace bj {

// Ids 0..16; id 0 is "no button".
std::vector<gk::ButtonRecord> MakeButtonRecords();

inline constexpr int kFirstGameButton = 9;
inline constexpr int kLastGameButton = 16;
inline constexpr int kFirstChipButton = 4;
inline constexpr int kLastChipButton = 8;

bool IsChipButton(int id);
// The dollars of a chip button's chip.
int ChipButtonValue(int id);

}  // namespace bj
