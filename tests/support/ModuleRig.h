// The test game on the module rig: a module and a main client in one process.
#pragma once

#include "tests/support/TestGame.h"
#include "tools/rig/ModuleRig.h"

namespace testing_support {

using rig::RelayEvents;
using rig::TempDir;

class ModuleRig : public rig::ModuleRig {
  public:
    explicit ModuleRig(gk::ModuleParams moduleParams = TestParams(), bool withRelay = true);

    TestGame& game;
};

}  // namespace testing_support
