// The main screen's buttons as the button table takes them, from the layout: the pictures
// of the buttons, the areas of the two icons, Help without either, and the keys.
#pragma once

#include <vector>

#include "gamekit/graphics/ButtonTable.h"

namespace cash {

// Ids 0..9 by the buttons' indices; 0, 5 and 8 are none.
std::vector<gk::ButtonRecord> MakeButtonRecords();

// The button a typed character stands for (D, W, V in either case), or -1.
int ButtonForKey(char c);

}  // namespace cash
