// The payment dialog's pictures: the background stretched over its client area and the card
// types' pictures of its drop-down list, each with its own colours.
#pragma once

#include <array>
#include <string>

#include "Cash/client/PaymentTables.h"
#include "gamekit/graphics/DibImage.h"
#include "platform/Dialog.h"
#include "platform/Files.h"

namespace cash::dlg {

inline constexpr const char* kBackgroundPath = "res\\BGround.bmp";
// res\Bitmap<id>.bmp of a card type's bitmap id.
std::string CardPicturePath(int bitmapId);

class DialogArt {
  public:
    // The background and the four card pictures from the module's directory; 1, or 0
    // when one is missing or not an 8-bit picture (nothing is kept then).
    int Load(plat::Files& files);
    bool Loaded() const { return loaded_; }

    // Valid while the art lives; the background shows every pixel, a card lets the colour
    // of its top-left pixel through.
    plat::DialogPicture Background() const;
    plat::DialogPicture Card(std::size_t row) const;

  private:
    struct Picture {
        gk::DibImage image;
        plat::PaletteEntries colours{};
    };
    static plat::DialogPicture Of(const Picture& p, int transparentIndex);
    static bool Take(plat::Files& files, const std::string& path, Picture* into);

    Picture background_;
    std::array<Picture, kCardTypeCount> cards_;
    bool loaded_ = false;
};

}  // namespace cash::dlg
