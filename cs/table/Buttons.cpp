#include "cs/table/Buttons.h"

#include "cs/protocol/Texts.h"
#include "cs/table/TableLayout.h"

namespace cs {

namespace {

namespace L = layout;

const char* PressSound(int id) {
    switch (id) {
        case L::kOptions:
        case L::kHelp:
        case L::kDeal:
        case L::kExit:
        case L::kNewGame:
            return txt::kButtonWave;
        case L::kAnteSpot:
            return txt::kChipWave;
        default:
            return IsChipButton(id) ? txt::kChipWave : nullptr;
    }
}

// Help, Options and Exit change nothing a restore has to repeat.
bool Recorded(int id) {
    return id != 0 && id != L::kOptions && id != L::kHelp && id != L::kExit;
}

gk::ButtonPicture Picture(L::Point p) {
    return {p.x, p.y};
}

}  // namespace

bool IsChipButton(int id) {
    return id >= L::kBet1 && id <= L::kBet500;
}

double ChipButtonValue(int id) {
    static constexpr double kValues[] = {1, 5, 25, 100, 500};
    return IsChipButton(id) ? kValues[id - L::kBet1] : 0;
}

std::vector<gk::ButtonRecord> MakeButtonRecords() {
    std::vector<gk::ButtonRecord> records(L::kButtonCount);
    records[0].recorded = false;
    for (const L::ButtonPlace& place : L::kButtons) {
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
        r.soundOnRelease = place.id == L::kOptions || place.id == L::kHelp;
        r.recorded = Recorded(place.id);
        r.sharesPlaceOf = place.sharesPlaceOf;
    }
    return records;
}

}  // namespace cs
