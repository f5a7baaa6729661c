// Reading a generated sheet as the tests of its places do: the colours in a rectangle, and
// in how many pixels two rectangles of the same size differ.
#pragma once

#include <set>

#include "gamekit/graphics/DibImage.h"
#include "gamekit/table/SheetLayout.h"

namespace sheet_test {

inline int At(const gk::DibImage& image, int x, int y) {
    return *image.PixelAddress(x, y);
}

inline std::set<int> Colours(const gk::DibImage& image, gk::sheet::Point p, gk::sheet::Size s) {
    std::set<int> out;
    for (int y = p.y; y < p.y + s.height; ++y)
        for (int x = p.x; x < p.x + s.width; ++x) out.insert(At(image, x, y));
    return out;
}

inline int Differences(const gk::DibImage& image, gk::sheet::Point a, gk::sheet::Point b,
                       gk::sheet::Size s) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            n += At(image, a.x + x, a.y + y) != At(image, b.x + x, b.y + y);
    return n;
}

}  // namespace sheet_test
