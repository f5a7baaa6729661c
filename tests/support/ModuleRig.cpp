/*
 * Starts the general module rig with a factory that makes a TestGame, then offers that game to
 * tests under its own type.
 */
#include "tests/support/ModuleRig.h"

#include <memory>

namespace testing_support {

namespace {

rig::RigOptions Options(gk::ModuleParams params, bool withRelay) {
    rig::RigOptions options;
    options.params = params;
    options.withRelay = withRelay;
    return options;
}

}  // namespace

// The unchecked cast relies on the factory making nothing but TestGame.
ModuleRig::ModuleRig(gk::ModuleParams moduleParams, bool withRelay)
    : rig::ModuleRig(Options(moduleParams, withRelay),
                     [](plat::Platform&) { return std::make_unique<TestGame>(); }),
      game(static_cast<TestGame&>(Game())) {}

}  // namespace testing_support
