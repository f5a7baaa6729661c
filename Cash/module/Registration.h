// The Cashier module's registration: its shell parameters, the program and the lobby card.
#pragma once

#include "gamekit/graphics/StatusLine.h"
#include "gamekit/module/ModuleInfo.h"
#include "gamekit/shell/ModuleParams.h"

namespace cash {

extern const gk::ModuleParams kCashierParams;

const gk::ModuleInfo& Registration();

}  // namespace cash
