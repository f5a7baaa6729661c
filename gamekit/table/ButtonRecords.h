// A table's button records from its layout's button places: pictures and places, hints,
// press sounds and which clicks a restore repeats.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/table/TablePlaces.h"

namespace gk {

struct ButtonSounds {
    std::function<const char*(int id)> pressSound;  // none: silent
    std::function<bool(int id)> onRelease;          // the sound when the click completes
};

// Records 0..count-1 (0 is "no button"); a disabled button shows the table. Options, Help
// and Exit (recordless) change nothing a restore has to repeat.
std::vector<ButtonRecord> MakeButtonRecords(std::span<const ButtonPlace> places, int count,
                                            const ButtonSounds& sounds,
                                            std::span<const int> recordless);

}  // namespace gk
