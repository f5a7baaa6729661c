// The account log dialog: the user and the balance in two framed boxes over a report of
// the account's records, newest on top.
#pragma once

#include "Cash/client/AccountLog.h"
#include "platform/Platform.h"

namespace cash::dlg {

plat::DialogTemplate AccountLogTemplate();

// Modal over owner; returns when the player closes it.
void RunAccountLogDialog(plat::Platform& platform, plat::HWND owner, const AccountLogView& log);

}  // namespace cash::dlg
