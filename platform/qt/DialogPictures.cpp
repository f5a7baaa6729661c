/*
 * Turns an 8-bit indexed picture into a 32-bit ARGB image by looking up each pixel in the palette.
 */
#include "platform/qt/DialogPictures.h"

namespace plat {

QImage ImageOf(const DialogPicture& picture) {
    const IndexedPicture& p = picture.picture;
    if (p.pixels == nullptr || p.width <= 0 || p.height <= 0 || picture.palette == nullptr)
        return {};
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = p.Row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const Rgb& c = (*picture.palette)[row[x]];
            // The index decides, not the colour: another index with the same palette colour stays
            // opaque.
            out[x] = row[x] == picture.transparentIndex ? qRgba(0, 0, 0, 0) : qRgb(c.r, c.g, c.b);
        }
    }
    return image;
}

}  // namespace plat
