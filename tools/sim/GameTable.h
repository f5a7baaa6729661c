// One table of a game: its server on a balance and random state of its own, and the client
// and server endpoints joined by a loopback link, ready for the game's round driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/ServerFrame.h"
#include "tools/servers/GameServers.h"

namespace sim {

struct GameTable {
    GameTable(std::string_view game, double startBalance, std::uint32_t seed,
              gk::LoopbackLink::Carry carry = gk::LoopbackLink::Carry::kComposed)
        : balance(startBalance), money(balance), random(seed), env{money, random, {}, {}} {
        server = tools::MakeGameServer(game, env);
        client.Init(gk::msg::kClientOutLog, gk::msg::kClientInLog);
        serverEndpoint.Init(gk::msg::kServerOutLog, gk::msg::kServerInLog);
        gk::ConnectLoopback(client, serverEndpoint, carry);
    }
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;

    double balance;
    gk::LocalPlayMoney money;
    gk::CardRandom random;
    gk::ServerEnv env;
    std::unique_ptr<gk::GameServer> server;  // none for a game that is not built in
    gk::Endpoint client;
    gk::Endpoint serverEndpoint;
};

}  // namespace sim
