#include "Cash/screen/ScreenButtons.h"

#include "Cash/screen/ScreenLayout.h"
#include "Cash/screen/ScreenTexts.h"

namespace cash {

namespace L = layout;

namespace {

gk::ButtonPicture Picture(L::Point p) {
    return {p.x, p.y};
}

gk::ButtonRecord Record(const L::ButtonPlace& place) {
    gk::ButtonRecord r;
    r.pressSound = txt::kButtonWave;
    r.recorded = false;  // the cashier keeps no log of presses to restore from
    if (place.index == L::kHelp)
        return r;  // F1 only
    r.x = place.place.x;
    r.y = place.place.y;
    r.width = place.size.width;
    r.height = place.size.height;
    // The icons are drawn by the screen: the selected one in its picture.
    if (place.normal.x < 0)
        return r;
    r.kind = gk::kButtonOpaque;
    r.pictures[gk::kButtonEnabled] = Picture(place.normal);
    r.pictures[gk::kButtonPressed] = Picture(place.pressed);
    return r;
}

}  // namespace

std::vector<gk::ButtonRecord> MakeButtonRecords() {
    std::vector<gk::ButtonRecord> records(L::kButtonCount);
    for (const L::ButtonPlace& place : L::kButtons)
        records[static_cast<std::size_t>(place.index)] = Record(place);
    return records;
}

int ButtonForKey(char c) {
    switch (c) {
        case 'D':
        case 'd':
            return L::kDepositIcon;
        case 'W':
        case 'w':
            return L::kWithdrawIcon;
        case 'V':
        case 'v':
            return L::kViewLog;
        default:
            return -1;
    }
}

}  // namespace cash
