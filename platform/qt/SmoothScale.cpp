#include "platform/qt/SmoothScale.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// a * (256 - w) + b * w, over 256, two channels at a time.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    std::uint32_t g = (((a & 0x00ff00u) * v + (b & 0x00ff00u) * w) >> 8) & 0x00ff00u;
    return 0xff000000u | rb | g;
}

}  // namespace

std::vector<SmoothScale::Tap> SmoothScale::Taps(int source, int target) {
    // Target pixel t covers [t, t + 1) * source / target of the source: less than one
    // source pixel, so at most two.
    std::vector<Tap> taps(static_cast<std::size_t>(target));
    for (int t = 0; t < target; ++t) {
        const std::int64_t start = std::int64_t{t} * source;  // in 1/target source pixels
        const std::int64_t end = start + source;
        const int first = static_cast<int>(start / target);
        const std::int64_t boundary = std::int64_t{first + 1} * target;
        std::uint32_t weight = 0;
        if (end > boundary && first + 1 < source)
            weight = static_cast<std::uint32_t>(((end - boundary) * 256 + source / 2) / source);
        taps[static_cast<std::size_t>(t)] = {first, std::min<std::uint32_t>(weight, 256)};
    }
    return taps;
}

void SmoothScale::Prepare(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
    shrinks_ = targetWidth < sourceWidth || targetHeight < sourceHeight;
    columns_.clear();
    rows_.clear();
    if (shrinks_ || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    columns_ = Taps(sourceWidth, targetWidth);
    rows_ = Taps(sourceHeight, targetHeight);
}

void SmoothScale::Scale(const QImage& source, QImage& target, const PixelRect& wanted) {
    const int left = std::max(0, wanted.x), top = std::max(0, wanted.y);
    const int right = std::min(targetWidth_, wanted.x + wanted.width);
    const int bottom = std::min(targetHeight_, wanted.y + wanted.height);
    if (left >= right || top >= bottom || source.width() != sourceWidth_ ||
        source.height() != sourceHeight_ || target.width() != targetWidth_ ||
        target.height() != targetHeight_)
        return;
    if (shrinks_) {
        target = source
                     .scaled(targetWidth_, targetHeight_, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
        return;
    }
    // Across first, for each source row the area needs, then down between two of them.
    const int width = right - left;
    const int firstRow = rows_[static_cast<std::size_t>(top)].index;
    const int lastRow =
        std::min(sourceHeight_ - 1, rows_[static_cast<std::size_t>(bottom - 1)].index + 1);
    spans_.resize(static_cast<std::size_t>(lastRow - firstRow + 1) *
                  static_cast<std::size_t>(width));
    const Tap* columns = columns_.data() + left;
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(source.constScanLine(row));
        std::uint32_t* to = &spans_[static_cast<std::size_t>(row - firstRow) * width];
        for (int x = 0; x < width; ++x) {
            const Tap& c = columns[x];
            to[x] =
                c.weight == 0 ? from[c.index] : Blend(from[c.index], from[c.index + 1], c.weight);
        }
    }
    for (int y = top; y < bottom; ++y) {
        const Tap& r = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* a = &spans_[static_cast<std::size_t>(r.index - firstRow) * width];
        auto* to = reinterpret_cast<std::uint32_t*>(target.scanLine(y)) + left;
        if (r.weight == 0) {
            std::memcpy(to, a, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* b = a + width;
        const std::uint32_t w = r.weight;
        for (int x = 0; x < width; ++x) to[x] = Blend(a[x], b[x], w);
    }
}

}  // namespace plat
