// The pay-table board's lights: the column of the coins bet lit, the row of the hand won
// blinking once a second.
#pragma once

#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ScreenBuffer.h"

namespace vp {

class PayTableHighlight {
  public:
    static constexpr int kKeepRow = -1;
    static constexpr int kBlinkCycle = 50;

    PayTableHighlight(gk::ScreenBuffer& screen, const gk::DibImage& sheet)
        : screen_(screen), sheet_(sheet) {}

    // Column for the coins (1..5, else none) at once; the row for the hand code (1..9, else
    // none; kKeepRow leaves it) blinks from the next frame on.
    void Set(int coins, int handCode);
    // One frame of the blink.
    void Step();

    int Column() const { return column_; }
    int Row() const { return row_; }
    bool RowLit() const { return rowLit_; }

  private:
    void Light(bool column, int which, bool on);

    gk::ScreenBuffer& screen_;
    const gk::DibImage& sheet_;
    int column_ = 0;
    int row_ = 0;
    bool rowLit_ = false;
    int counter_ = kBlinkCycle;
};

}  // namespace vp
