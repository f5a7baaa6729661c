// Qt keys as the virtual-key codes and key-message flags the modules read.
#pragma once

#include <Qt>

#include "platform/Types.h"

namespace plat {

// The virtual key of a Qt key, 0 when it has none.
WPARAM VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// lParam of WM_KEYDOWN and WM_CHAR: repeat count 1, bit 30 when the key was already down.
LPARAM KeyDownFlags(bool autoRepeat);
// lParam of WM_KEYUP: repeat count 1, bits 30 and 31 set.
LPARAM KeyUpFlags();

}  // namespace plat
