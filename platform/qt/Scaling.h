// How a window's picture maps onto a client area that may be much larger than the size the
// window was made for: the largest whole factor that fits, nearest neighbour, centred. The
// module sees a client area of (real size / factor), so its own centring still works.
#pragma once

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
    Scaling(int realWidth, int realHeight, int designWidth, int designHeight);

    int factor() const { return factor_; }
    // The client area the module sees.
    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    // Top-left corner of the scaled picture inside the real client area.
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }

    // Real client coordinates to the module's, rounding towards minus infinity.
    int ToLogicalX(int x) const;
    int ToLogicalY(int y) const;
    // Where a logical rectangle lands on the real client area.
    PixelRect ToReal(const PixelRect& logical) const;
    // The logical pixels that cover a real rectangle, clipped to the logical area.
    PixelRect CoveringLogical(const PixelRect& real) const;

  private:
    int factor_ = 1;
    int logicalWidth_ = 0, logicalHeight_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
};

}  // namespace plat
