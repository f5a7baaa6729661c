// The smooth scale of a window's picture to a size that is no whole multiple of it: each
// shown pixel is the average of the picture pixels under it, weighted by how much of it
// each covers. That is exactly a nearest-neighbour scale to any whole factor at or above the
// target followed by an area (box) downscale to the target, without making the large image:
// inside a picture pixel colours stay flat, and only the one shown pixel across each edge
// blends its two neighbours. Smaller than the picture, Qt's own smooth scale (also an area
// average) does it.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/qt/Scaling.h"

namespace plat {

class SmoothScale {
  public:
    // From a picture of sourceWidth x sourceHeight to one of targetWidth x targetHeight.
    void Prepare(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
    // Computes the target pixels of area (target coordinates, clipped to it) from source,
    // an RGB32 image of the prepared size, into target, an RGB32 image of the target size.
    void Scale(const QImage& source, QImage& target, const PixelRect& area);

  private:
    // Per target column or row: the first source pixel it covers, the next one (the same
    // when it covers only one) and the next one's weight, of 256.
    struct Tap {
        int index = 0, next = 0;
        std::uint16_t weight = 0;
    };
    static std::vector<Tap> Taps(int source, int target);

    int sourceWidth_ = 0, sourceHeight_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    bool shrinks_ = false;
    std::vector<Tap> columns_, rows_;
    std::vector<int> columnIndices_;            // each column's first source pixel, packed
    std::vector<std::uint16_t> columnWeights_;  // four per column, one for each byte
    std::vector<std::uint32_t> spans_;          // the source rows an area needs, scaled across
    std::vector<std::uint32_t> nearest_;        // a source row, scaled by nearest neighbour
};

}  // namespace plat
