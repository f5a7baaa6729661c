// Where a window's picture lands on its client area in each way of scaling (ScaleMode),
// and how real client coordinates map back to the module's.
#pragma once

#include "platform/ScaleMode.h"

namespace plat {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

class Scaling {
  public:
    Scaling() = default;
    // designWidth x designHeight: the client size the window was created with.
    Scaling(int realWidth, int realHeight, int designWidth, int designHeight,
            ScaleMode mode = ScaleMode::kWholeSteps);

    // The whole factor of a sharp picture; 0 when the picture is filtered.
    int factor() const { return factor_; }
    bool filtered() const { return factor_ == 0; }
    // The client area the module sees.
    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    // Where the picture is shown inside the real client area.
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    int shownWidth() const { return shownWidth_; }
    int shownHeight() const { return shownHeight_; }

    // Real client coordinates to the module's: the picture pixel shown under the real
    // pixel's centre (rounding towards minus infinity outside the picture).
    int ToLogicalX(int x) const;
    int ToLogicalY(int y) const;
    // The real pixels a logical rectangle touches.
    PixelRect ToReal(const PixelRect& logical) const;
    // The logical pixels that cover a real rectangle, clipped to the logical area.
    PixelRect CoveringLogical(const PixelRect& real) const;

  private:
    int factor_ = 1;
    int logicalWidth_ = 0, logicalHeight_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    int shownWidth_ = 0, shownHeight_ = 0;
};

}  // namespace plat
