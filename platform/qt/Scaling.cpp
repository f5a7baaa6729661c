/*
 * Fits a design-sized picture into a real client area and converts coordinates between the two
 * with integer arithmetic. The constructor does the fitting once, storing a logical size, a shown
 * size and a centring offset. The conversions then only read those members, scaling by shown over
 * logical or its inverse. Points round by pixel centre, while rectangles round outwards so that no
 * touched pixel is lost.
 */
#include "platform/qt/Scaling.h"

#include <algorithm>
#include <cstdint>

namespace plat {

namespace {

// Plain division truncates towards zero, which would fold -1 / 2 into 0; stepping down on a
// remainder with unlike signs gives -1.
int FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return static_cast<int>((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

// Negating before and after turns floor into ceiling: 7 / 2 becomes -FloorDiv(-7, 2) = 4.
int CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

}  // namespace

Scaling::Scaling(int realWidth, int realHeight, int designWidth, int designHeight, ScaleMode mode) {
    realWidth = std::max(realWidth, 0);
    realHeight = std::max(realHeight, 0);
    const bool designed = designWidth > 0 && designHeight > 0;
    // At least 1 even for a window smaller than its design, because the last branch divides by
    // factor_.
    if (designed)
        factor_ = std::max(1, std::min(realWidth / designWidth, realHeight / designHeight));
    const bool fits = designed && realWidth >= designWidth && realHeight >= designHeight;
    if (mode == ScaleMode::kSmooth && designed && realWidth > 0 && realHeight > 0) {
        // As large as fits with the design's proportions; exact whole factors stay sharp.
        logicalWidth_ = designWidth;
        logicalHeight_ = designHeight;
        // Compares proportions by cross-multiplying in 64 bits. For 1000 x 900 and a 640 x 480
        // design, 480000 <= 576000, so the width limits and the height becomes 750.
        if (std::int64_t{realWidth} * designHeight <= std::int64_t{realHeight} * designWidth) {
            shownWidth_ = realWidth;
            shownHeight_ = static_cast<int>(
                (std::int64_t{realWidth} * designHeight + designWidth / 2) / designWidth);
        } else {
            shownHeight_ = realHeight;
            shownWidth_ = static_cast<int>(
                (std::int64_t{realHeight} * designWidth + designHeight / 2) / designHeight);
        }
        // 1280 x 960 from 640 x 480 gives factor 2; 1000 x 750 gives 0, which marks the picture as
        // filtered.
        const bool whole = shownWidth_ % designWidth == 0 &&
                           shownHeight_ == shownWidth_ / designWidth * designHeight;
        factor_ = whole ? shownWidth_ / designWidth : 0;
    } else if (mode == ScaleMode::kSharp && fits) {
        logicalWidth_ = designWidth;
        logicalHeight_ = designHeight;
        shownWidth_ = designWidth * factor_;
        shownHeight_ = designHeight * factor_;
    } else {
        // Whole steps, and a window smaller than its design: the module sees what there is.
        logicalWidth_ = realWidth / factor_;
        logicalHeight_ = realHeight / factor_;
        shownWidth_ = logicalWidth_ * factor_;
        shownHeight_ = logicalHeight_ * factor_;
    }
    // An odd spare pixel goes to the right or bottom edge.
    offsetX_ = (realWidth - shownWidth_) / 2;
    offsetY_ = (realHeight - shownHeight_) / 2;
}

namespace {

// The logical pixel under a real pixel's centre; for a whole factor, real / factor.
int CentreToLogical(int real, int offset, int logical, int shown) {
    // Doubling keeps the half pixel of the centre in integers: real 5, with 640 shown as 1280,
    // gives 11 * 640 / 2560, so 2.
    return shown == 0
               ? 0
               : FloorDiv((2 * std::int64_t{real - offset} + 1) * logical, 2 * std::int64_t{shown});
}

}  // namespace

int Scaling::ToLogicalX(int x) const {
    return CentreToLogical(x, offsetX_, logicalWidth_, shownWidth_);
}

int Scaling::ToLogicalY(int y) const {
    return CentreToLogical(y, offsetY_, logicalHeight_, shownHeight_);
}

PixelRect Scaling::ToReal(const PixelRect& logical) const {
    if (logicalWidth_ == 0 || logicalHeight_ == 0)
        return {offsetX_ + logical.x, offsetY_ + logical.y, 0, 0};
    // With 640 shown as 1000, logical pixel 1 spans real 1 to 4, so neighbouring results may
    // overlap.
    int left = FloorDiv(std::int64_t{logical.x} * shownWidth_, logicalWidth_);
    int top = FloorDiv(std::int64_t{logical.y} * shownHeight_, logicalHeight_);
    int right = CeilDiv(std::int64_t{logical.x + logical.width} * shownWidth_, logicalWidth_);
    int bottom = CeilDiv(std::int64_t{logical.y + logical.height} * shownHeight_, logicalHeight_);
    return {offsetX_ + left, offsetY_ + top, right - left, bottom - top};
}

PixelRect Scaling::CoveringLogical(const PixelRect& real) const {
    if (shownWidth_ == 0 || shownHeight_ == 0)
        return {};
    // A rectangle wholly outside the picture ends with right below left, which the return turns
    // into size 0.
    int left = std::max(0, FloorDiv(std::int64_t{real.x - offsetX_} * logicalWidth_, shownWidth_));
    int top = std::max(0, FloorDiv(std::int64_t{real.y - offsetY_} * logicalHeight_, shownHeight_));
    int right = std::min(
        logicalWidth_,
        CeilDiv(std::int64_t{real.x + real.width - offsetX_} * logicalWidth_, shownWidth_));
    int bottom = std::min(
        logicalHeight_,
        CeilDiv(std::int64_t{real.y + real.height - offsetY_} * logicalHeight_, shownHeight_));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace plat
