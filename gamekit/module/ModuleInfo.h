// A module's registration: what the lobby, the console, the simulator and the install
// need to know of it. Each module's folder defines one with CASINO_MODULE; the build adds
// the module to the list with casino_add_module.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gamekit/messaging/TagList.h"
#include "gamekit/module/RoundRobot.h"
#include "gamekit/server/ServerFrame.h"
#include "gamekit/shell/Game.h"
#include "gamekit/shell/ModuleParams.h"
#include "platform/Platform.h"

namespace gk {

class Endpoint;

using ServerMaker = std::unique_ptr<GameServer> (*)(std::string_view gameId, ServerEnv& env);
// A robot that plays rounds of the game over the two endpoints, with the server stepped by
// the robot itself.
using RobotMaker = std::unique_ptr<RoundRobot> (*)(GameServer& server, Endpoint& client,
                                                   Endpoint& serverEndpoint,
                                                   const RobotSettings& settings);

// What the player may still spend after an answer that tells it otherwise than by
// "MONEYLEFT"; none when the answer does not tell it.
using MoneyLeftReader = std::optional<double> (*)(const TagList& answer);

// A message's text as it may be logged: the module's secrets hidden.
using LogMask = std::string (*)(std::string_view text);

// The module's game as the shell runs it, on the given platform.
using GameMaker = std::unique_ptr<Game> (*)(plat::Platform& platform);

struct ModuleInfo {
    const ModuleParams& params;
    std::string_view code;             // its directory below the casino's games ("BJ")
    std::string_view program;          // the program's file name ("blackjack")
    std::string_view blurb;            // its line on the lobby's card
    GameMaker makeGame = nullptr;      // none while the module has no program
    ServerMaker serverInit = nullptr;  // none for a module without a game server
    RobotMaker robot = nullptr;        // none when no robot plays it
    MoneyLeftReader moneyLeftIn = nullptr;
    // The balance an answer tells as settled, outside any round (the cashier's account).
    MoneyLeftReader balanceIn = nullptr;
    LogMask maskForLog = nullptr;  // none for a module whose messages hold no secret
    // Gets the robots ready for a run of that many rounds in that many threads.
    void (*prepareRobots)(const RobotSettings& settings, long long rounds, int threads) = nullptr;
    bool testOnly = false;  // built for the tests: players never see it
};

struct RegisteredModule {
    const ModuleInfo* info;
    std::string_view buildPath;  // where this build tree made its program; empty if none
};

// Every module the build registered, in the order they were added.
const std::vector<RegisteredModule>& RegisteredModules();
const RegisteredModule* FindModule(std::string_view code);
// The module whose game server has that id ("BJ"); none when no module serves it.
const ModuleInfo* FindGame(std::string_view gameId);
// A relayed message's text as a log may show it: every registered module's secrets hidden,
// whichever module sent it, and control characters written as escapes ("\n", "\x01").
std::string MaskedForLog(std::string_view text);
// The ids of the registered game servers, separated by "|" ("BJ|CS|VP").
std::string GameIds();
// The ids of the games a robot plays, separated by "|".
std::string RobotGameIds();

}  // namespace gk

// Defines the module's registration function; its body returns the module's ModuleInfo.
#define CASINO_MODULE(code) const ::gk::ModuleInfo& CasinoModule_##code()
