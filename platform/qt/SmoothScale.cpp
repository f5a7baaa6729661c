#include "platform/qt/SmoothScale.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// a * (256 - w) + b * w over 256, byte by byte: each product fits 16 bits, so the compiler
// blends many channels in one instruction.
void BlendBytes(const std::uint8_t* a, const std::uint8_t* b, const std::uint16_t* weights,
                std::uint8_t* to, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint16_t w = weights[k];
        const auto sum = static_cast<std::uint16_t>(a[k] * (256 - w) + b[k] * w);
        to[k] = static_cast<std::uint8_t>(sum >> 8);
    }
}

void BlendBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t w, std::uint8_t* to,
                std::size_t count) {
    const auto v = static_cast<std::uint16_t>(256 - w);
    for (std::size_t k = 0; k < count; ++k)
        to[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[k] * v + b[k] * w) >> 8);
}

const std::uint8_t* Bytes(const std::uint32_t* pixels) {
    return reinterpret_cast<const std::uint8_t*>(pixels);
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
        taps[static_cast<std::size_t>(t)] = {first, weight > 0 ? first + 1 : first,
                                             static_cast<std::uint16_t>(std::min(weight, 256u))};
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
    // Each column's weight for each of its four bytes.
    columnWeights_.clear();
    for (const Tap& c : columns_) columnWeights_.insert(columnWeights_.end(), 4, c.weight);
    columnIndices_.clear();
    for (const Tap& c : columns_) columnIndices_.push_back(c.index);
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
    const auto count = static_cast<std::size_t>(right - left);
    const int firstRow = rows_[static_cast<std::size_t>(top)].index;
    const int lastRow = rows_[static_cast<std::size_t>(bottom - 1)].next;
    spans_.resize(static_cast<std::size_t>(lastRow - firstRow + 1) * count);
    // Enlarging, a column that blends two pixels is followed by one that starts on the
    // second: the row scaled by nearest neighbour, and itself one column on, are the pairs.
    nearest_.resize(count + 1);
    const int* columns = columnIndices_.data() + left;
    const std::size_t beyond = static_cast<std::size_t>(std::min(right, targetWidth_ - 1) - left);
    const std::uint16_t* weights = columnWeights_.data() + 4 * static_cast<std::size_t>(left);
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(source.constScanLine(row));
        for (std::size_t x = 0; x < count; ++x) nearest_[x] = from[columns[x]];
        nearest_[count] = from[columns[beyond]];
        std::uint32_t* to = &spans_[static_cast<std::size_t>(row - firstRow) * count];
        BlendBytes(Bytes(nearest_.data()), Bytes(nearest_.data() + 1), weights,
                   reinterpret_cast<std::uint8_t*>(to), 4 * count);
    }
    for (int y = top; y < bottom; ++y) {
        const Tap& r = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* a = &spans_[static_cast<std::size_t>(r.index - firstRow) * count];
        auto* to = reinterpret_cast<std::uint32_t*>(target.scanLine(y)) + left;
        if (r.weight == 0)
            std::memcpy(to, a, count * sizeof(std::uint32_t));
        else
            BlendBytes(Bytes(a), Bytes(a + count), r.weight, reinterpret_cast<std::uint8_t*>(to),
                       4 * count);
    }
}

}  // namespace plat
