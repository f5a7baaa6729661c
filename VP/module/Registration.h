// The Video Poker module's registration: its shell parameters, the program and the lobby card.
#pragma once

#include "gamekit/graphics/StatusLine.h"
#include "gamekit/module/ModuleInfo.h"
#include "gamekit/options/OptionsDialog.h"
#include "gamekit/shell/ModuleParams.h"

namespace vp {

extern const gk::ModuleParams kVideoPokerParams;
// Where the status line writes its hints.
inline constexpr gk::StatusField kStatusField{6, 467, 466, 13};
// The options dialog.
inline constexpr gk::OptionsLayout kOptionsLayout{"Video Poker Configuration",
                                                  gk::OptionsKind::kVideoPoker};

const gk::ModuleInfo& Registration();

}  // namespace vp
