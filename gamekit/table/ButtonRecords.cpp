/*
 * Builds a list indexed by button id: each valid place fills the record at its own id, and ids
 * without a place keep the record's defaults. If two places carry the same id, the later one
 * overwrites the earlier.
 */
#include "gamekit/table/ButtonRecords.h"

#include <algorithm>

namespace gk {

std::vector<ButtonRecord> MakeButtonRecords(std::span<const ButtonPlace> places, int count,
                                            const ButtonSounds& sounds,
                                            std::span<const int> recordless) {
    // At least one record is made, so front() is valid even for a count of 0 or less.
    std::vector<ButtonRecord> records(static_cast<std::size_t>(std::max(count, 1)));
    records.front().recorded = false;
    for (const ButtonPlace& place : places) {
        if (place.id <= 0 || place.id >= count)
            continue;
        ButtonRecord& r = records[static_cast<std::size_t>(place.id)];
        r.kind = place.kind;
        r.x = place.place.x;
        r.y = place.place.y;
        r.pictures[kButtonDisabled] = {};
        r.pictures[kButtonEnabled] = {place.enabledPicture.x, place.enabledPicture.y};
        r.pictures[kButtonPressed] = {place.pressedPicture.x, place.pressedPicture.y};
        r.width = place.size.width;
        r.height = place.size.height;
        r.enabled = place.enabledAtStart ? 1 : 0;
        r.hint = place.hint;
        // Calling an empty std::function throws, so each callback is tested first.
        r.pressSound = sounds.pressSound ? sounds.pressSound(place.id) : nullptr;
        r.soundOnRelease = sounds.onRelease && sounds.onRelease(place.id);
        r.recorded = std::find(recordless.begin(), recordless.end(), place.id) == recordless.end();
        r.sharesPlaceOf = place.sharesPlaceOf;
    }
    return records;
}

}  // namespace gk
