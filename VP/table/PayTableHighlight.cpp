/*
 * Lights the pay table by copying lit images over the board and restoring the area to darken them.
 * Set switches the column at once and arms the row, which Step then blinks frame by frame.
 */
#include "VP/table/PayTableHighlight.h"

#include "VP/table/TableLayout.h"

namespace vp {

namespace L = layout;

// Takes a 1-based number and does not check it; callers must rule out 0, which means none.
void PayTableHighlight::Light(bool column, int which, bool on) {
    const L::Rect& r = column ? L::kBoardColumns[static_cast<unsigned>(which - 1)]
                              : L::kBoardRows[static_cast<unsigned>(which - 1)];
    const int x = L::kBoardOrigin.x + r.x, y = L::kBoardOrigin.y + r.y;
    if (on)
        screen_.DrawFixed(x, y, sheet_, L::kBoardLitOffset.x + r.x, L::kBoardLitOffset.y + r.y,
                          r.width, r.height);
    else
        screen_.RestoreArea(x, y, r.width, r.height);
}

void PayTableHighlight::Set(int coins, int handCode) {
    if (column_ != 0)
        Light(true, column_, false);
    column_ = coins >= 1 && coins <= static_cast<int>(L::kBoardColumns.size()) ? coins : 0;
    if (column_ != 0)
        Light(true, column_, true);
    if (handCode == kKeepRow)
        return;
    if (row_ != 0 && rowLit_)
        Light(false, row_, false);
    row_ = handCode >= 1 && handCode <= static_cast<int>(L::kBoardRows.size()) ? handCode : 0;
    // The new row starts dark with a full counter, so the next Step lights it.
    rowLit_ = false;
    counter_ = kBlinkCycle;
}

void PayTableHighlight::Step() {
    if (row_ == 0)
        return;
    // Counter values 50 to 26 are lit and 25 to 1 dark, 25 frames each; drawing happens only when
    // the state changes.
    const bool lit = counter_ > kBlinkCycle / 2;
    if (lit != rowLit_) {
        Light(false, row_, lit);
        rowLit_ = lit;
    }
    if (--counter_ == 0)
        counter_ = kBlinkCycle;
}

}  // namespace vp
