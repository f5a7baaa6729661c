// Message boxes with the modules' button sets and icons, and their answers.
#pragma once

#include <string_view>

#include "platform/Types.h"

class QWidget;

namespace plat {

// Modal over owner (may be null); IDOK, IDCANCEL, IDYES or IDNO. An unattended box shows
// itself, writes "[caption] text" to standard error and then answers as a script would.
int RunMessageBox(QWidget* owner, std::string_view text, std::string_view caption, UINT type,
                  bool unattended = false);

}  // namespace plat
