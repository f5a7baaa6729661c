// The built-in game servers by their game id ("BJ", "CS", "VP").
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gamekit/server/ServerFrame.h"

namespace tools {

// A new server for the game, as the module's ServerInit makes it; none for an id that is
// not one of the games built in.
std::unique_ptr<gk::GameServer> MakeGameServer(std::string_view gameId, gk::ServerEnv& env);

// The ids of the games built in, separated by "|" ("BJ|CS|VP").
std::string GameIds();

}  // namespace tools
