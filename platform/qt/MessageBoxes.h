// Message boxes with the modules' button sets and icons, and their answers.
#pragma once

#include <string_view>

#include "platform/Types.h"

class QWidget;

namespace plat {

// Modal over owner (may be null); IDOK, IDCANCEL, IDYES or IDNO.
int RunMessageBox(QWidget* owner, std::string_view text, std::string_view caption, UINT type);

}  // namespace plat
