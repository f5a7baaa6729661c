// How a window's picture maps onto a client area that may be larger than the size the
// window was made for. Three ways, the player's choice:
// - whole steps: the largest whole factor that fits, nearest neighbour; the module sees a
//   client area of (real size / factor) and centres its own picture in it;
// - sharp: the module sees the size it asked for, shown at the largest whole factor that
//   fits, centred between black borders;
// - smooth: the module sees the size it asked for, shown as large as fits keeping its
//   proportions; a whole factor stays sharp, any other size is filtered (see SmoothScale).
#pragma once

#include <string_view>

namespace plat {

enum class ScaleMode { kWholeSteps, kSharp, kSmooth };

// The mode a launch variable's text names ("whole", "sharp", "smooth"); anything else is
// whole steps, the way it always was.
ScaleMode ScaleModeFromText(const char* text);
std::string_view TextOf(ScaleMode mode);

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
