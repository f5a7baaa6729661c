#include "tools/servers/GameServers.h"

#include "gamekit/module/ModuleInfo.h"

namespace tools {

std::unique_ptr<gk::GameServer> MakeGameServer(std::string_view gameId, gk::ServerEnv& env) {
    const gk::ModuleInfo* game = gk::FindGame(gameId);
    return game != nullptr ? game->serverInit(gameId, env) : nullptr;
}

std::string GameIds() {
    return gk::GameIds();
}

}  // namespace tools
