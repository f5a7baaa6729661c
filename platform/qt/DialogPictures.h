// A picture a dialog hands over, in 32-bit colour for Qt to draw.
#pragma once

#include <QImage>

#include "platform/Dialog.h"

namespace plat {

// Its transparent index becomes fully transparent; a null image when it holds no pixels.
QImage ImageOf(const DialogPicture& picture);

}  // namespace plat
