/*
 * Describes the module to the shell and the robot runner: fixed parameters, a factory for the
 * game, the server's entry point and two robot hooks. The robot hooks meet in the table
 * VpHoldTableFor keeps for each coin count: prepareRobots may fill it ahead, and every robot's
 * player then reads its holds from it.
 */
#include "VP/module/Registration.h"

#include "VP/module/VpGame.h"
#include "VP/protocol/HoldTable.h"
#include "VP/protocol/RoundDriver.h"
#include "VP/server/Server.h"
#include "gamekit/module/DriverRobot.h"

namespace vp {

// A const at namespace scope is private to its source file unless first declared extern, so the
// header with that declaration has to stay included here.
const gk::ModuleParams kVideoPokerParams{
    .title = "Video Poker",
    .gameId = "VP",
    .optionsFile = "VPoker.cfg",
    .musicFile = "../midi/casino03.mid",
    .heartbeatAfterMs = 4999,
    .lostConnectionCaption = "ERROR",
    .musicRestart = gk::MusicRestart::kAlways,
    .catchUp = gk::FrameCatchUp::kCappedAt40,
    .idlePauseMs = 6,
    .serverFatalBox = true,
    .restore = true,
    .iconId = 135,
    .helpFile = "..\\..\\Tarvona.hlp",
    .cantQuitText = "You can't quit at this point!",
    .errorReporting = gk::ErrorReporting::kDeferred,
    .clientNotifyHook = true,
    .raiseTimerResolution = true,
    .keyDownHandled = true,
};

}  // namespace vp

// Stands outside namespace vp, and Registration below reaches it by the unqualified name
// CasinoModule_VP.
CASINO_MODULE(VP) {
    // Built once, on the first call; being static, it outlives the call, so the reference returned
    // stays valid.
    static const gk::ModuleInfo info{
        .params = vp::kVideoPokerParams,
        .code = "VP",
        .program = "videopoker",
        .blurb = "Jacks or better",
        .makeGame = [](plat::Platform& platform) -> std::unique_ptr<gk::Game> {
            return std::make_unique<vp::VpGame>(platform);
        },
        .serverInit = &vp::ServerInit,
        .robot =
            [](gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
               const gk::RobotSettings& settings) {
                // The player is made once per robot and kept in the callback for all its rounds.
                // The first robot with a given coin count pays for building that hold table; later
                // ones share it.
                return gk::MakeDriverRobot<vp::RoundDriver>(
                    server, client, serverEndpoint,
                    [settings, player = vp::VpBestHoldPlayer(vp::VpHoldTableFor(settings.coins))](
                        vp::RoundDriver& d) mutable {
                        return d.PlayRound(settings.coins, settings.coinValue, player);
                    });
            },
        .prepareRobots =
            [](const gk::RobotSettings& settings, long long rounds, int threads) {
                // From this many rounds a run meets over 44% of the 2,598,960 deals, and working
                // out every best hold in one pass first (about 700 instructions a deal) costs
                // less than doing it deal by deal as they come (about 1,550 each).
                constexpr long long kRememberAllFrom = 1500000;
                // This affects speed only: below the limit, BestHold works out each deal when it
                // first meets it and remembers it. A repeated call for the same coin count returns
                // at once, since RememberAll notes that it has finished.
                if (rounds >= kRememberAllFrom)
                    vp::VpHoldTableFor(settings.coins).RememberAll(threads);
            },
    };
    return info;
}

const gk::ModuleInfo& vp::Registration() {
    return CasinoModule_VP();
}
