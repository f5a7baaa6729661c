/*
 * Maps a game id to the ServerInit of a compiled-in game and lists those ids. The same
 * CASINO_HAVE_ macros guard the includes, the lookup and the list, so a new game needs a block in
 * all three.
 */
#include "tools/servers/GameServers.h"

#if CASINO_HAVE_BJ
#include "bj/server/Server.h"
#endif
#if CASINO_HAVE_CS
#include "cs/server/Server.h"
#endif
#if CASINO_HAVE_VP
#include "VP/server/Server.h"
#endif

namespace tools {

std::unique_ptr<gk::GameServer> MakeGameServer(std::string_view gameId, gk::ServerEnv& env) {
#if CASINO_HAVE_BJ
    if (gameId == "BJ") {
        return bj::ServerInit(gameId, env);
    }
#endif
#if CASINO_HAVE_CS
    if (gameId == "CS") {
        return cs::ServerInit(gameId, env);
    }
#endif
#if CASINO_HAVE_VP
    if (gameId == "VP") {
        return vp::ServerInit(gameId, env);
    }
#endif
    static_cast<void>(env);
    return nullptr;
}

std::string_view GameIds() {
    static constexpr std::string_view kIds =
        ""
#if CASINO_HAVE_BJ
        "|BJ"
#endif
#if CASINO_HAVE_CS
        "|CS"
#endif
#if CASINO_HAVE_VP
        "|VP"
#endif
        ;
    // Drops the leading bar, "|BJ|VP" giving "BJ|VP"; substr(1) on an empty list would throw.
    return kIds.empty() ? kIds : kIds.substr(1);
}

}  // namespace tools
