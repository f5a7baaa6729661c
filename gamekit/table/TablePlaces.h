// The plain places a table's layout is written in: points, sizes and its buttons' places
// and pictures. No graphics types, so the art generators read the same layout headers.
#pragma once

namespace gk {

struct TablePoint {
    int x;
    int y;
};

struct TableSize {
    int width;
    int height;
};

inline constexpr TablePoint kNoPicture = {-1, -1};

struct ButtonPlace {
    int id;
    const char* hint;
    int kind;  // 0 opaque picture, 1 area only, 2 keyed picture
    TablePoint place;
    TablePoint enabledPicture;  // kNoPicture: the table background shows it
    TablePoint pressedPicture;
    TableSize size;
    bool enabledAtStart;
    int sharesPlaceOf;  // while enabled, that id's hit area means this button
};

}  // namespace gk
