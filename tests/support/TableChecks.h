// What a table's scenario tests read back from a session: the requests it sent and the
// answers it got, the sounds it played, and whether its picture shows a sheet's sprite or
// the table with some drawings over an area.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "gamekit/messaging/TagList.h"
#include "tools/shot/ShotSession.h"

namespace testsupport {

// The commands the module sent, in order.
inline std::vector<std::string> Requests(const shot::Session& s) {
    std::vector<std::string> out;
    for (const shot::Relayed& r : s.relayed())
        if (r.kind == 1)
            out.push_back(shot::CommandOf(r.text));
    return out;
}

// The last request of that command as it was sent ("" when none was).
inline std::string Sent(const shot::Session& s, const std::string& command) {
    std::string text;
    for (const shot::Relayed& r : s.relayed())
        if (r.kind == 1 && shot::CommandOf(r.text) == command)
            text = r.text;
    return text;
}

// The last answer to the named command, decoded.
inline gk::TagList AnswerTo(const shot::Session& s, const std::string& command) {
    gk::TagList list;
    for (const shot::Relayed& r : s.relayed())
        if (r.kind == 2 && shot::CommandOf(r.text) == command + "ANSWER") {
            list = gk::TagList();
            list.Decode(r.text);
        }
    return list;
}

// How often the wave was played.
inline int Heard(shot::Session& s, const std::string& wave) {
    const auto w = s.platform().audio().WavesHeard();
    return static_cast<int>(std::count(w.begin(), w.end(), wave));
}

// Whether the picture shows the sheet's sprite at (x, y), over the columns [0, columns) of
// the sprite (the rest may lie under something else); key pixels are not compared.
inline bool ShowsSprite(const shot::Session& s, const gk::ModuleGraphics& g, int spriteKey, int x,
                        int y, int spriteX, int spriteY, int width, int height,
                        int columns = 9999) {
    const int key = gk::KeyIndex(spriteKey);
    int compared = 0;
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < std::min(columns, width); ++dx) {
            const std::uint8_t want = *g.data.PixelAddress(spriteX + dx, spriteY + dy);
            if (want == key)
                continue;
            ++compared;
            if (s.PictureAt(x + dx, y + dy) != want)
                return false;
        }
    return compared > 0;
}

// The picture over the rectangle is what the table with these drawings shows.
inline bool AreaShows(const shot::Session& s, const gk::ModuleGraphics& g, int x0, int y0,
                      int width, int height,
                      const std::function<void(gk::ScreenBuffer&)>& draw = {}) {
    gk::ScreenBuffer expected;
    if (!expected.Init(g.data))
        return false;
    if (draw)
        draw(expected);
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (s.PictureAt(x, y) != *expected.Back().PixelAddress(x, y))
                return false;
    return true;
}

// A text field shows exactly this text.
inline bool FieldShows(const shot::Session& s, const gk::ModuleGraphics& g, const std::string& text,
                       int x, int y, int width, int height) {
    return AreaShows(s, g, x, y, width, height,
                     [&](gk::ScreenBuffer& b) { b.DrawText(text, x, y, g.font, g.font.Key()); });
}

}  // namespace testsupport
