// The Caribbean Stud button table as the button code takes it, built from the layout:
// pictures, places, hints, press sounds and which clicks are recorded for a restore.
#pragma once

#include <vector>

#include "gamekit/graphics/ButtonTable.h"

namespace cs {

// Ids 0..14; id 0 is "no button".
std::vector<gk::ButtonRecord> MakeButtonRecords();

bool IsChipButton(int id);
// The dollars of a chip button's chip.
double ChipButtonValue(int id);

}  // namespace cs
