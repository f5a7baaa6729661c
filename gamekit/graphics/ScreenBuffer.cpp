/*
 * Composes each frame in two layers and sends the changed areas to the window. Lasting drawing
 * goes into the back layer and is copied to the front; sprites go into the front alone. Drawing
 * calls record their area, cut to the screen, in the dirty list. Present copies the listed areas
 * from the front to the window, then copies back over front there, which wipes the sprites. Init
 * must succeed first, since it sets the size that clipping relies on.
 */
#include "gamekit/graphics/ScreenBuffer.h"

#include <algorithm>

#include "gamekit/graphics/Blit.h"

namespace gk {

int ScreenBuffer::Init(const DibImage& background, int width, int height, int tableX, int tableY) {
    if (!back_.CreateBlank(width, height) || !front_.CreateBlank(width, height))
        return 0;
    // Kept by pointer and read again by later restores, so the background must outlive its use
    // here.
    background_ = &background;
    tableX_ = tableX;
    tableY_ = tableY;
    width_ = width;
    height_ = height;
    dirty_.clear();
    shown_.clear();
    // Reset fills the layers without listing anything as dirty, so the full-screen entry below is
    // what gets the picture to the window at the next Present.
    Reset(kResetPicture);
    dirty_.push_back({0, 0, width_, height_, false});
    return 1;
}

bool ScreenBuffer::ClipToScreen(int x, int y, int width, int height, int sourceX, int sourceY,
                                Clipped& out) const {
    if (width <= 0 || height <= 0 || x >= width_ || y >= height_)
        return false;
    long long right = 0LL + x + width, bottom = 0LL + y + height;
    if (right <= 0 || bottom <= 0)
        return false;
    int left = std::max(x, 0), top = std::max(y, 0);
    // What is cut off at the left or top also shifts the source: x -5, width 20 and sourceX 100
    // give x 0, width 15 and sourceX 105.
    out = {left,
           top,
           static_cast<int>(std::min<long long>(right, width_)) - left,
           static_cast<int>(std::min<long long>(bottom, height_)) - top,
           sourceX + (left - x),
           sourceY + (top - y)};
    return out.width > 0 && out.height > 0;
}

void ScreenBuffer::MarkDirty(const Clipped& area, bool overlay) {
    if (static_cast<int>(dirty_.size()) < kMaxRects) {
        dirty_.push_back({area.x, area.y, area.width, area.height, overlay});
        return;
    }
    // With 50 entries listed, one entry for the whole screen replaces them; it covers the new area
    // too, as that was already cut to the screen.
    dirty_.assign(1, {0, 0, width_, height_, false});
}

void ScreenBuffer::CopyBackToFront(int x, int y, int width, int height) {
    Blit(back_, front_, x, y, x, y, width, height, kOpaque);
}

void ScreenBuffer::RestoreArea(int x, int y, int width, int height) {
    Clipped c;
    if (background_ == nullptr || !ClipToScreen(x, y, width, height, tableX_ + x, tableY_ + y, c))
        return;
    Blit(*background_, back_, c.x, c.y, c.sourceX, c.sourceY, c.width, c.height, kOpaque);
    Blit(*background_, front_, c.x, c.y, c.sourceX, c.sourceY, c.width, c.height, kOpaque);
    MarkDirty(c, false);
}

void ScreenBuffer::Draw(bool fixed, int x, int y, const DibImage& source, int sourceX, int sourceY,
                        int width, int height, int key) {
    Clipped c;
    if (!ClipToScreen(x, y, width, height, sourceX, sourceY, c))
        return;
    Blit(source, fixed ? back_ : front_, c.x, c.y, c.sourceX, c.sourceY, c.width, c.height, key);
    // The copy replaces whatever the front held there, sprites of this frame included, so fixed
    // drawing has to come before the sprites it may overlap.
    if (fixed)
        CopyBackToFront(c.x, c.y, c.width, c.height);
    MarkDirty(c, !fixed);
}

void ScreenBuffer::DrawSpriteClipped(int x, int y, const DibImage& source, int sourceX, int sourceY,
                                     int width, int height, int key, const ScreenRect& clip) {
    // With x 10, width 30 and a clip from 20 to 30, left is 20, right is 30 and the source starts
    // 10 pixels further in.
    const int left = std::max(x, clip.x), top = std::max(y, clip.y);
    const long long right = std::min(0LL + x + width, 0LL + clip.x + clip.width);
    const long long bottom = std::min(0LL + y + height, 0LL + clip.y + clip.height);
    if (right <= left || bottom <= top)
        return;
    Draw(false, left, top, source, sourceX + (left - x), sourceY + (top - y),
         static_cast<int>(right - left), static_cast<int>(bottom - top), key);
}

std::optional<ScreenRect> ScreenBuffer::BeginOverlay(int x, int y, int width, int height) {
    Clipped c;
    if (!ClipToScreen(x, y, width, height, x, y, c))
        return std::nullopt;
    MarkDirty(c, true);
    return ScreenRect{c.x, c.y, c.width, c.height, true};
}

plat::RECT ScreenBuffer::DrawText(std::string_view text, int x, int y, const BitmapFont& font,
                                  int key) {
    // Lines overlap by two pixels: a font 13 high steps 11, so two lines make a box 11 + 13 = 24
    // high. The glyphs go into the back layer, so the text outlasts Present until something is
    // drawn or restored over it.
    const int lineStep = font.Height() - 2;
    int penX = x, penY = y;
    for (char ch : text) {
        if (ch == '\n') {
            penX = x;
            penY += lineStep;
            continue;
        }
        const Glyph& g = font.GlyphFor(ch);
        if (font.Sheet() != nullptr && font.Ink())
            BlitInk(*font.Sheet(), back_, penX, penY, g.sourceX, g.sourceY, g.width, font.Height(),
                    key, *font.Ink());
        else if (font.Sheet() != nullptr)
            Blit(*font.Sheet(), back_, penX, penY, g.sourceX, g.sourceY, g.width, font.Height(),
                 key);
        penX += g.width + 1;
    }
    int width = font.TextWidth(text);
    int height = (BitmapFont::LineCount(text) - 1) * lineStep + font.Height();
    Clipped c;
    if (ClipToScreen(x, y, width, height, x, y, c)) {
        CopyBackToFront(c.x, c.y, c.width, c.height);
        MarkDirty(c, true);
    }
    return {x, y, x + width, y + height};
}

void ScreenBuffer::CopyToWindow(plat::Platform& platform, plat::HWND window, plat::POINT origin,
                                const ScreenRect& r) const {
    plat::IndexedPicture picture{front_.Bits().data(), width_, height_, front_.Stride(), true};
    plat::RECT source{r.x, r.y, r.x + r.width, r.y + r.height};
    platform.PresentRect(window, picture, source, origin.x + r.x, origin.y + r.y);
}

void ScreenBuffer::Present(plat::Platform& platform, plat::HWND window, plat::POINT origin,
                           int mode) {
    if (mode == kPresentAll) {
        CopyToWindow(platform, window, origin, {0, 0, width_, height_, false});
        Reset(kResetDirty);
        return;
    }
    // Last frame's areas go first: the front no longer holds the old sprites there, so this erases
    // them from the window. A sprite that moved from A to B has A sent again here and B sent
    // below.
    for (const ScreenRect& r : shown_) CopyToWindow(platform, window, origin, r);
    shown_.clear();
    for (const ScreenRect& r : dirty_) {
        if (static_cast<int>(shown_.size()) < kMaxRects)
            shown_.push_back(r);
        else
            shown_.back() = r;
        CopyToWindow(platform, window, origin, r);
    }
    Reset(kResetDirty);
}

void ScreenBuffer::Reset(int flags) {
    if ((flags & kResetPicture) != 0 && background_ != nullptr) {
        Blit(*background_, back_, 0, 0, tableX_, tableY_, width_, height_, kOpaque);
        Blit(*background_, front_, 0, 0, tableX_, tableY_, width_, height_, kOpaque);
    }
    if ((flags & kResetDirty) != 0) {
        for (const ScreenRect& r : dirty_) CopyBackToFront(r.x, r.y, r.width, r.height);
        dirty_.clear();
    }
}

}  // namespace gk
