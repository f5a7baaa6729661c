// The off-screen picture: a back layer with the settled table and a front layer with this
// frame's sprites on top, and the bookkeeping that sends only changed areas to the window.
// Sprites live in the front layer for one presentation and vanish from it by themselves.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/DibImage.h"
#include "platform/Platform.h"

namespace gk {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool overlay = false;  // a sprite or text, not a settled change
    bool operator==(const ScreenRect&) const = default;
};

class ScreenBuffer {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kMaxRects = 50;
    static constexpr int kPresentFrame = 0;
    static constexpr int kPresentAll = 1;
    static constexpr int kResetDirty = 1;    // copy dirty areas back to front, empty the list
    static constexpr int kResetPicture = 2;  // the whole table picture into both layers

    explicit ScreenBuffer(LastError* moduleError = nullptr)
        : back_(moduleError), front_(moduleError) {}

    // Both layers from the table picture at (tableX, tableY) of the background, whole
    // screen dirty. 1, or 0 when the layers cannot be made.
    int Init(const DibImage& background, int width = kWidth, int height = kHeight, int tableX = 0,
             int tableY = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The table picture back into both layers (erases what lay there).
    void RestoreArea(int x, int y, int width, int height);
    // Into the back layer, then the same area to the front.
    void DrawFixed(int x, int y, const DibImage& source, int sourceX, int sourceY, int width,
                   int height, int key = kOpaque) {
        Draw(true, x, y, source, sourceX, sourceY, width, height, key);
    }
    // Into the front layer only: gone after the next presentation.
    void DrawSprite(int x, int y, const DibImage& source, int sourceX, int sourceY, int width,
                    int height, int key = kOpaque) {
        Draw(false, x, y, source, sourceX, sourceY, width, height, key);
    }
    // As DrawSprite, only the part inside the clip rectangle (screen pixels).
    void DrawSpriteClipped(int x, int y, const DibImage& source, int sourceX, int sourceY,
                           int width, int height, int key, const ScreenRect& clip);
    // A one-frame overlay the caller draws straight into the front layer: the area (cut to
    // the screen) is registered as changed and the cut area returned; none off the screen.
    // Pixels written outside the returned area are not presented.
    std::optional<ScreenRect> BeginOverlay(int x, int y, int width, int height);
    DibImage& FrontForOverlay() { return front_; }
    // Glyphs (in the font's ink when it has one) into the back layer, the text's box to the
    // front as an overlay; the box.
    plat::RECT DrawText(std::string_view text, int x, int y, const BitmapFont& font, int key);
    int TextWidth(std::string_view text, const BitmapFont& font) const {
        return font.TextWidth(text);
    }

    // Mode 0 at the end of every frame: last frame's areas again, then the dirty ones.
    // Mode 1 for a repaint: the whole front layer. Origin: where the table lies in the window.
    void Present(plat::Platform& platform, plat::HWND window, plat::POINT origin, int mode);
    void Reset(int flags);

    const DibImage& Back() const { return back_; }
    const DibImage& Front() const { return front_; }
    const std::vector<ScreenRect>& Dirty() const { return dirty_; }
    const std::vector<ScreenRect>& Shown() const { return shown_; }

  private:
    struct Clipped {
        int x, y, width, height, sourceX, sourceY;
    };
    bool ClipToScreen(int x, int y, int width, int height, int sourceX, int sourceY,
                      Clipped& out) const;
    void Draw(bool fixed, int x, int y, const DibImage& source, int sourceX, int sourceY, int width,
              int height, int key);
    void MarkDirty(const Clipped& area, bool overlay);
    void CopyBackToFront(int x, int y, int width, int height);
    void CopyToWindow(plat::Platform& platform, plat::HWND window, plat::POINT origin,
                      const ScreenRect& r) const;

    const DibImage* background_ = nullptr;
    int tableX_ = 0;
    int tableY_ = 0;
    int width_ = 0;
    int height_ = 0;
    DibImage back_;
    DibImage front_;
    std::vector<ScreenRect> dirty_;
    std::vector<ScreenRect> shown_;
};

}  // namespace gk
