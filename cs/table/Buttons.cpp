/*
 * Supplies the shared button code with this table's buttons: the layout's rows become records, and
 * two callbacks keyed by button id choose the press sound and the moment it plays.
 */
#include "cs/table/Buttons.h"

#include "cs/protocol/Texts.h"
#include "cs/table/TableLayout.h"
#include "gamekit/table/ButtonRecords.h"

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

// Options and Help sound as the click completes.
bool SoundsOnRelease(int id) {
    return id == L::kOptions || id == L::kHelp;
}

constexpr int kRecordless[] = {L::kOptions, L::kHelp, L::kExit};

}  // namespace

bool IsChipButton(int id) {
    return id >= L::kBet1 && id <= L::kBet500;
}

// The index needs the chip ids to be consecutive and in the order of the values: kBet25 is 6, 6 -
// 4 = 2, which gives 25. Ids that are not chips give 0.
double ChipButtonValue(int id) {
    static constexpr double kValues[] = {1, 5, 25, 100, 500};
    return IsChipButton(id) ? kValues[id - L::kBet1] : 0;
}

std::vector<gk::ButtonRecord> MakeButtonRecords() {
    return gk::MakeButtonRecords(L::kButtons, L::kButtonCount, {&PressSound, &SoundsOnRelease},
                                 kRecordless);
}

}  // namespace cs
