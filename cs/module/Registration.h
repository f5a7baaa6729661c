// The Caribbean Stud module's registration: its shell parameters, the program and the lobby card.
#pragma once

#include "gamekit/graphics/StatusLine.h"
#include "gamekit/module/ModuleInfo.h"
#include "gamekit/options/OptionsDialog.h"
#include "gamekit/shell/ModuleParams.h"

namespace cs {

extern const gk::ModuleParams kCaribbeanParams;
// Where the status line writes its hints.
inline constexpr gk::StatusField kStatusField{6, 467, 580, 13};
// The options dialog.
inline constexpr gk::OptionsLayout kOptionsLayout{"Caribbean Poker Configuration",
                                                  gk::OptionsKind::kCardGame};

const gk::ModuleInfo& Registration();

}  // namespace cs
