// The installed faces that stand in for the fonts the modules name in their dialogs.
#pragma once

#include <QFont>
#include <string>

#include "platform/Dialog.h"

namespace plat {

// A dialog's own font, by name and point size.
QFont DialogFont(const std::string& name, int points);
// A font given by its character cell in pixels: the cell is spec.height high and, when a
// width is given, its average character spec.width wide.
QFont FontOf(const FontSpec& spec);

}  // namespace plat
