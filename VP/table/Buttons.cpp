/*
 * Turns the layout's list of button places into the table the button code works from, indexed by
 * button id. For each place it copies position, size, pictures and hint, then adds the press sound
 * and whether a press is recorded for a restore. Both of those, like the hold and insert tests,
 * are decided from the id alone.
 */
#include "VP/table/Buttons.h"

#include "VP/protocol/Texts.h"
#include "VP/table/TableLayout.h"

namespace vp {

namespace L = layout;

namespace {

constexpr const char* kRoundButtonWave = "../wav/button.wav";

const char* PressSound(int id) {
    switch (id) {
        case L::kHelp:
        case L::kOptions:
        case L::kExit:
        case L::kCoinQuarter:
        case L::kCoinDollar:
        case L::kCoinFive:
            return kRoundButtonWave;
        case L::kCashOut:
        case L::kBetOne:
        case L::kDeal:
        case L::kBetMax:
            return txt::kButtonWave;
        // Other ids, the insert buttons among them, get a null pointer, meaning no press sound in
        // the table.
        default:
            // The hold buttons' sound depends on where they are pressed.
            return IsHoldButton(id) ? txt::kButtonWave : nullptr;
    }
}

// Help, Options and Exit change nothing a restore has to repeat.
bool Recorded(int id) {
    return id != 0 && id != L::kHelp && id != L::kOptions && id != L::kExit;
}

}  // namespace

// A range test: the hold ids must stay consecutive, with no other button's id between them.
bool IsHoldButton(int id) {
    return id >= L::kHold1 && id <= L::kHold5;
}

bool IsInsertButton(int id) {
    return id >= L::kInsert1 && id <= L::kInsert500;
}

std::vector<gk::ButtonRecord> MakeButtonRecords() {
    std::vector<gk::ButtonRecord> records(L::kButtonCount);
    // These two ids stand for no button and an unused one, so their flags are cleared by hand;
    // Recorded would answer true for 21.
    records[0].recorded = false;
    records[21].recorded = false;
    for (const L::ButtonPlace& place : L::kButtons) {
        // Placed by id, so the layout's order does not matter, but an id must be below
        // kButtonCount.
        gk::ButtonRecord& r = records[static_cast<std::size_t>(place.id)];
        r.kind = place.kind;
        r.x = place.place.x;
        r.y = place.place.y;
        // A disabled button shows the machine behind it.
        r.pictures[gk::kButtonDisabled] = {};
        r.pictures[gk::kButtonEnabled] = {place.enabledPicture.x, place.enabledPicture.y};
        r.pictures[gk::kButtonPressed] = {place.pressedPicture.x, place.pressedPicture.y};
        r.width = place.size.width;
        r.height = place.size.height;
        r.enabled = place.enabledAtStart ? 1 : 0;
        r.hint = place.hint;
        r.pressSound = PressSound(place.id);
        r.recorded = Recorded(place.id);
    }
    return records;
}

}  // namespace vp
