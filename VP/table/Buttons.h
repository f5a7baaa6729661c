// The machine's button table as the button code takes it, built from the layout.
#pragma once

#include <vector>

#include "gamekit/graphics/ButtonTable.h"

namespace vp {

// Ids 0..22; id 0 is "no button", 21 is not used.
std::vector<gk::ButtonRecord> MakeButtonRecords();

bool IsHoldButton(int id);
bool IsInsertButton(int id);

}  // namespace vp
