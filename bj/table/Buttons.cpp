/*
 * Turns the constant layout table into button records indexed by button id, adding what the layout
 * does not hold: the press sound and whether a click is recorded, both decided from the id alone.
 */
#include "bj/table/Buttons.h"

#include "bj/protocol/Texts.h"
#include "bj/table/TableLayout.h"

namespace bj {

namespace {

const char* PressSound(int id) {
    // Tested first because ids 4..8 and 14 would also pass the kOptions comparison below. Ids 0
    // and 1 get no sound.
    if (IsChipButton(id) || id == layout::kBetAgain)
        return txt::kChipWave;
    return id >= layout::kOptions ? txt::kButtonWave : nullptr;
}

// Help, Options and Exit change nothing a restore has to repeat.
bool Recorded(int id) {
    return id != 0 && id != layout::kOptions && id != layout::kHelp && id != layout::kExit;
}

gk::ButtonPicture Picture(layout::Point p) {
    return {p.x, p.y};
}

}  // namespace

bool IsChipButton(int id) {
    return id >= kFirstChipButton && id <= kLastChipButton;
}

int ChipButtonValue(int id) {
    static constexpr int kValues[] = {1, 5, 25, 100, 500};
    return IsChipButton(id) ? kValues[id - kFirstChipButton] : 0;
}

std::vector<gk::ButtonRecord> MakeButtonRecords() {
    std::vector<gk::ButtonRecord> records(layout::kButtonCount);
    records[0].recorded = false;
    for (const layout::ButtonPlace& place : layout::kButtons) {
        // The id, not the position in kButtons, picks the record, so each id must stay below
        // kButtonCount; nothing checks it here. Record 0 has no layout entry and keeps its
        // defaults apart from `recorded`.
        gk::ButtonRecord& r = records[static_cast<std::size_t>(place.id)];
        r.kind = place.kind;
        r.x = place.place.x;
        r.y = place.place.y;
        // No button has a disabled picture: a disabled button shows the table.
        r.pictures[gk::kButtonDisabled] = {};
        r.pictures[gk::kButtonEnabled] = Picture(place.enabledPicture);
        r.pictures[gk::kButtonPressed] = Picture(place.pressedPicture);
        r.width = place.size.width;
        r.height = place.size.height;
        r.enabled = place.enabledAtStart ? 1 : 0;
        r.hint = place.hint;
        r.pressSound = PressSound(place.id);
        r.recorded = Recorded(place.id);
        r.sharesPlaceOf = place.sharesPlaceOf;
    }
    return records;
}

}  // namespace bj
