// One process entry for every module program: the transport to the main client, the
// window system (the desktop, or none with --headless) and the launch variables the main
// client sets, then the module shell until the module ends.
#pragma once

#include "gamekit/module/ModuleInfo.h"

namespace launch {

// The process's exit code.
int RunModuleProgram(int argc, char** argv, const gk::ModuleInfo& module);

}  // namespace launch
