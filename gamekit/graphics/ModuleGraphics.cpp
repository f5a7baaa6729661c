/*
 * Brings a module's graphics up in a fixed order, then serves the window's paint and palette
 * messages. The sheet comes first because the screen buffer, palette and font are all built from
 * it. SetUp stops at the first failure and returns its text, leaving what was already loaded in
 * place.
 */
#include "gamekit/graphics/ModuleGraphics.h"

#include "gamekit/graphics/GraphicsTexts.h"

namespace gk {

std::optional<std::string> ModuleGraphics::SetUp(plat::Platform& platform, plat::HWND window,
                                                 const Setup& setup) {
    if (!data.Load(platform.files(), kDataBmpPath))
        return std::string(kLoadDataBmpFailed);
    if (setup.createImages)
        if (auto failure = setup.createImages())
            return failure;
    // SetUp leaves the hit map out of its own remap, because its pixel values are button ids and
    // not colours.
    if (setup.hitMapPath != nullptr && !buttonMap.Load(platform.files(), setup.hitMapPath))
        return std::string(kLoadBtnDataBmpFailed);
    if (!screen.Init(data, setup.screenWidth, setup.screenHeight))
        return std::string(kSetupBuffersFailed);
    if (!palette.Create(data))
        return std::string(kCreatePaletteFailed);
    palette.FitToDisplay();
    // The result is not checked, so a window that refuses the palette does not stop start-up.
    palette.Realize(platform, window);
    if (!Remap(data, palette))
        return std::string(kRemapFailed);
    for (DibImage* image : setup.remapAlso)
        if (image != nullptr && !Remap(*image, palette))
            return std::string(kRemapFailed);
    // The layers were filled before the remap; the first picture uses the remapped sheet.
    screen.Reset(ScreenBuffer::kResetPicture);
    font = BitmapFont::ModuleFont(data);
    return std::nullopt;
}

// Sheet value 5 gives 16777221, and 0 gives 16777216, which still differs from kOpaque. A point
// outside the sheet gives kOpaque.
int ModuleGraphics::KeyAt(int x, int y) const {
    const std::uint8_t* p = data.PixelAddress(x, y);
    return p == nullptr ? kOpaque : MakeKey(*p);
}

void ModuleGraphics::Present(plat::Platform& platform, plat::HWND window, plat::POINT origin) {
    screen.Present(platform, window, origin, ScreenBuffer::kPresentFrame);
}

void ModuleGraphics::Paint(plat::Platform& platform, plat::HWND window, plat::POINT origin) {
    screen.Present(platform, window, origin, ScreenBuffer::kPresentAll);
}

plat::LRESULT ModuleGraphics::QueryNewPalette(plat::Platform& platform, plat::HWND window) {
    if (!palette.Realize(platform, window))
        return 0;
    // Invalidating marks the whole window, and UpdateWindow has it painted at once.
    platform.InvalidateRect(window, nullptr);
    platform.UpdateWindow(window);
    return 1;
}

void ModuleGraphics::PaletteChanged(plat::Platform& platform, plat::HWND window,
                                    plat::HWND changedBy) {
    // Answering our own change would realise the palette again and could bring the same message
    // back.
    if (changedBy != window)
        palette.Realize(platform, window);
}

}  // namespace gk
