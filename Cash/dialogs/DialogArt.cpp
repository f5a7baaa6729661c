/*
 * Loads a background and a set of card pictures and hands them out as views for a dialog to draw.
 * Load fills local pictures through Take and moves them into the members only when all have
 * loaded, so a failure leaves the earlier state untouched. Background and Card wrap the members
 * through Of, so the views point into this object's pixels and colours.
 */
#include "Cash/dialogs/DialogArt.h"

namespace cash::dlg {

std::string CardPicturePath(int bitmapId) {
    return "res\\Bitmap" + std::to_string(bitmapId) + ".bmp";
}

bool DialogArt::Take(plat::Files& files, const std::string& path, Picture* into) {
    Picture loaded;
    if (loaded.image.Load(files, path) == 0 || !loaded.image.Is8Bit())
        return false;
    const gk::RgbQuad* table = loaded.image.ColorTable();
    // An 8-bit pixel can name at most 256 colours, so a larger count is cut.
    const int count = std::min(loaded.image.ColorCount(), 256);
    for (int i = 0; i < count; ++i)
        loaded.colours[static_cast<std::size_t>(i)] = {table[i].red, table[i].green, table[i].blue};
    *into = std::move(loaded);
    return true;
}

int DialogArt::Load(plat::Files& files) {
    Picture background;
    std::array<Picture, kCardTypeCount> cards;
    if (!Take(files, kBackgroundPath, &background))
        return 0;
    for (std::size_t row = 0; row < kCardTypeCount; ++row)
        if (!Take(files, CardPicturePath(kCardTypes[row].bitmapId), &cards[row]))
            return 0;
    background_ = std::move(background);
    cards_ = std::move(cards);
    loaded_ = true;
    return 1;
}

plat::DialogPicture DialogArt::Of(const Picture& p, int transparentIndex) {
    const gk::DibImage& image = p.image;
    if (!image.Is8Bit())
        return {};
    const plat::IndexedPicture picture{image.Bits().data(), image.Width(), image.Height(),
                                       image.Stride(), true};
    return {picture, &p.colours, transparentIndex};
}

plat::DialogPicture DialogArt::Background() const {
    return Of(background_, -1);
}

plat::DialogPicture DialogArt::Card(std::size_t row) const {
    const Picture& card = cards_.at(row);
    // The corner pixel's palette index becomes the transparent one; -1, as for the background,
    // means no transparent colour.
    const std::uint8_t* corner = card.image.PixelAddress(0, 0);
    return Of(card, corner != nullptr ? *corner : -1);
}

}  // namespace cash::dlg
