// A module's pictures, palette, screen buffer and font, brought up in the start-up order
// and answering the window's paint and palette messages. The module owns one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/GamePalette.h"
#include "gamekit/graphics/GraphicsTexts.h"
#include "gamekit/graphics/LastError.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "platform/Platform.h"

namespace gk {

class ModuleGraphics {
  public:
    struct Setup {
        int screenWidth = ScreenBuffer::kWidth;
        int screenHeight = ScreenBuffer::kHeight;
        // None: the module has no hit map (the cashier).
        const char* hitMapPath = kBtnDataBmpPath;
        // Makes the module's other images after the sheet is loaded; none, or the text.
        std::function<std::optional<std::string>()> createImages;
        // Remapped to the palette together with the sheet.
        std::vector<DibImage*> remapAlso;
    };

    ModuleGraphics() = default;
    ModuleGraphics(const ModuleGraphics&) = delete;
    ModuleGraphics& operator=(const ModuleGraphics&) = delete;

    // Sheet, other images, hit map, buffer, palette, remap, font; none or the start-up
    // failure text. The window shows the palette afterwards.
    std::optional<std::string> SetUp(plat::Platform& platform, plat::HWND window,
                                     const Setup& setup);

    // The sheet's pixel value at (x, y) as a transparent key (keys are read after the remap).
    int KeyAt(int x, int y) const;

    // End of a frame: what changed goes to the window.
    void Present(plat::Platform& platform, plat::HWND window, plat::POINT origin);
    // The window's paint message: the whole picture.
    void Paint(plat::Platform& platform, plat::HWND window, plat::POINT origin);
    // The window became active: our palette again and a full repaint. 1, or 0 without one.
    plat::LRESULT QueryNewPalette(plat::Platform& platform, plat::HWND window);
    // Another window changed the colours: ours again.
    void PaletteChanged(plat::Platform& platform, plat::HWND window, plat::HWND changedBy);

    LastError lastError;
    DibImage data{&lastError};       // the picture sheet, table at (0, 0)
    DibImage buttonMap{&lastError};  // the hit map, raw pixels
    GamePalette palette;
    ScreenBuffer screen{&lastError};
    BitmapFont font;
};

}  // namespace gk
