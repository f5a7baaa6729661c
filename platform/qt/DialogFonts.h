// The installed faces that stand in for the fonts the modules name in their dialogs.
#pragma once

#include <QFont>
#include <QSize>
#include <string>

#include "platform/Dialog.h"

namespace plat {

// A dialog's own font, by name and point size.
QFont DialogFont(const std::string& name, int points);
// Pixels of 4 dialog units across and 8 down in a dialog of that font (its average
// character width and its cell height). The desktop's own dialog face, MS Sans Serif at 8
// points, has a cell of 13 pixels; the face standing in for it is a pixel shorter, so it
// keeps the desktop's 13 and the templates (and the art made for them) come out the size
// they were laid out for.
QSize DialogBaseUnits(const QFont& font, const std::string& name, int points);
// A font given by its character cell in pixels: the cell is wanted.height high and, when a
// width is given, its average character wanted.width wide.
QFont FontOf(const CellFont& wanted);

}  // namespace plat
