#include "platform/qt/Scaling.h"

#include <algorithm>

namespace plat {

namespace {

int FloorDiv(int a, int b) {
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int CeilDiv(int a, int b) {
    return -FloorDiv(-a, b);
}

}  // namespace

Scaling::Scaling(int realWidth, int realHeight, int designWidth, int designHeight) {
    realWidth = std::max(realWidth, 0);
    realHeight = std::max(realHeight, 0);
    if (designWidth > 0 && designHeight > 0)
        factor_ = std::max(1, std::min(realWidth / designWidth, realHeight / designHeight));
    logicalWidth_ = realWidth / factor_;
    logicalHeight_ = realHeight / factor_;
    offsetX_ = (realWidth - logicalWidth_ * factor_) / 2;
    offsetY_ = (realHeight - logicalHeight_ * factor_) / 2;
}

int Scaling::ToLogicalX(int x) const {
    return FloorDiv(x - offsetX_, factor_);
}

int Scaling::ToLogicalY(int y) const {
    return FloorDiv(y - offsetY_, factor_);
}

PixelRect Scaling::ToReal(const PixelRect& logical) const {
    return {offsetX_ + logical.x * factor_, offsetY_ + logical.y * factor_, logical.width * factor_,
            logical.height * factor_};
}

PixelRect Scaling::CoveringLogical(const PixelRect& real) const {
    int left = std::max(0, FloorDiv(real.x - offsetX_, factor_));
    int top = std::max(0, FloorDiv(real.y - offsetY_, factor_));
    int right = std::min(logicalWidth_, CeilDiv(real.x + real.width - offsetX_, factor_));
    int bottom = std::min(logicalHeight_, CeilDiv(real.y + real.height - offsetY_, factor_));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace plat
