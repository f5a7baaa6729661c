/*
 * Describes the Black Jack module to the program: its fixed parameters, a factory for the game,
 * the server's init function and a robot. The robot runs a RoundDriver that plays round after
 * round with the basic strategy. Registration gives other code the same record that the module
 * macro's function returns.
 */
#include "bj/module/Registration.h"

#include "bj/module/BjGame.h"
#include "bj/protocol/BasicStrategy.h"
#include "bj/protocol/RoundDriver.h"
#include "bj/server/Server.h"
#include "gamekit/module/DriverRobot.h"

namespace bj {

const gk::ModuleParams kBlackJackParams{
    .title = "Black Jack",
    .gameId = "BJ",
    .optionsFile = "BJack.cfg",
    .musicFile = "../midi/casino02.mid",
    .heartbeatAfterMs = 4999,
    .lostConnectionCaption = "ERROR",
    .musicRestart = gk::MusicRestart::kWhileActive,
    .catchUp = gk::FrameCatchUp::kCappedAt40,
    .idlePauseMs = 6,
    .serverFatalBox = false,
    .restore = true,
    .iconId = 133,
    .helpFile = "..\\..\\TARVONA.HLP",
    .cantQuitText = "You can't quit at this point",
    .errorReporting = gk::ErrorReporting::kShowAtOnce,
    .clientNotifyHook = true,
    .raiseTimerResolution = false,
    .keyDownHandled = false,
};

}  // namespace bj

CASINO_MODULE(BJ) {
    static const gk::ModuleInfo info{
        .params = bj::kBlackJackParams,
        .code = "BJ",
        .program = "blackjack",
        .blurb = "Beat the dealer to 21",
        .makeGame = [](plat::Platform& platform) -> std::unique_ptr<gk::Game> {
            return std::make_unique<bj::BjGame>(platform);
        },
        .serverInit = &bj::ServerInit,
        .robot =
            [](gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
               const gk::RobotSettings& settings) {
                // The bet is copied into the lambda, so it does not depend on settings afterwards.
                // The player lives there too, and mutable is needed because its Decide is not
                // const.
                return gk::MakeDriverRobot<bj::RoundDriver>(
                    server, client, serverEndpoint,
                    [bet = settings.bet, player = bj::BjBasicPlayer{}](bj::RoundDriver& d) mutable {
                        return d.PlayRound(bet, player);
                    });
            },
    };
    return info;
}

const gk::ModuleInfo& bj::Registration() {
    return CasinoModule_BJ();
}
