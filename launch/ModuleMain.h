// One process entry for every module program: the transport to the main client, the
// window system (the desktop, or none with --headless) and the launch variables the main
// client sets, then the module shell until the module ends.
#pragma once

#include <functional>
#include <memory>

#include "gamekit/module/ModuleInfo.h"
#include "gamekit/shell/Game.h"
#include "platform/Platform.h"

namespace launch {

using GameMaker = std::function<std::unique_ptr<gk::Game>(plat::Platform&)>;

// The process's exit code.
int RunModuleProgram(int argc, char** argv, const gk::ModuleInfo& module,
                     const GameMaker& makeGame);

}  // namespace launch
