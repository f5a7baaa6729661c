/*
 * Prepares a registered module for a driven run. The session options become rig options, the rig
 * builds the module's game, and the seed, money and server overrides are put on that game before
 * Start launches it. Construction throws for options that CheckGame rejects.
 */
#include "tools/shot/ShotSession.h"

#include <cstring>
#include <stdexcept>

#include "gamekit/module/ModuleInfo.h"

namespace shot {

namespace {

const gk::ModuleInfo* ModuleOf(const SessionOptions& options) {
    const gk::RegisteredModule* module = gk::FindModule(options.game);
    return module != nullptr ? module->info : nullptr;
}

// The module the options name; they were checked before.
const gk::ModuleInfo& CheckedModule(const SessionOptions& options) {
    const gk::ModuleInfo* module = ModuleOf(options);
    if (module == nullptr || module->makeGame == nullptr)
        throw std::invalid_argument(CheckGame(options).value_or(options.game));
    return *module;
}

rig::RigOptions RigOptionsOf(const SessionOptions& options) {
    rig::RigOptions out;
    out.params = CheckedModule(options).params;
    out.code = options.game;
    out.dataDir = options.dataDir;
    // Replaces the rig's default user name; the account's mode stays as DefaultAccount set it.
    std::strcpy(out.account.user, "Player");
    out.account.balance = options.balance;
    out.verbose = options.verbose;
    out.casinoCfg = options.casinoCfg;
    out.gameCfg = options.gameCfg;
    out.saveStore = options.saveStore;
    return out;
}

// The reference cast throws std::bad_cast for a game that is not a table game.
gk::TableGame& TableOf(rig::ModuleRig& rig) {
    return dynamic_cast<gk::TableGame&>(rig.Game());
}

}  // namespace

std::optional<std::string> CheckGame(const SessionOptions& options) {
    const gk::ModuleInfo* module = ModuleOf(options);
    if (module == nullptr)
        return "no module " + options.game + " is built in (" + gk::GameIds() + ")";
    if (module->makeGame == nullptr)
        return "the " + options.game + " module has no program yet";
    return std::nullopt;
}

// rig_ has to be declared before game_, which refers to the game rig_ built. The lambda may hold
// the parameter by reference because the rig calls it only within its own constructor.
Session::Session(SessionOptions options)
    : rig_(RigOptionsOf(options),
           [&options](plat::Platform& p) { return CheckedModule(options).makeGame(p); }),
      game_(TableOf(rig_)),
      showCommand_(options.showCommand) {
    if (options.seed)
        game_.SetSeed(*options.seed);
    if (options.money != nullptr)
        game_.UseMoney(*options.money);
    if (options.server)
        game_.UseServer(options.server);
}

bool Session::Start() {
    return rig_.Start(showCommand_);
}

}  // namespace shot
