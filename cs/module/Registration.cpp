/*
 * Supplies the module's shell parameters and the entry through which its game, server and robot
 * are made. The info record is a function-local static, built on the first call and returned by
 * reference from then on. Registration hands out that same record.
 */
#include "cs/module/Registration.h"

#include "cs/module/CsGame.h"

#include "cs/protocol/AnswerMoney.h"
#include "cs/protocol/PairStrategy.h"
#include "cs/protocol/RoundDriver.h"
#include "cs/server/Server.h"
#include "gamekit/module/DriverRobot.h"

namespace cs {

const gk::ModuleParams kCaribbeanParams{
    .title = "Caribbean Poker",
    .gameId = "CS",
    .optionsFile = "Cpoker.cfg",
    .musicFile = "../midi/casino04.mid",
    .heartbeatAfterMs = 2999,
    .lostConnectionCaption = "FATAL ERROR",
    .musicRestart = gk::MusicRestart::kWhileActive,
    .catchUp = gk::FrameCatchUp::kDroppedOver40,
    .idlePauseMs = 0,
    .serverFatalBox = false,
    .restore = true,
    .iconId = 133,
    .helpFile = "..\\..\\TARVONA.HLP",
    .cantQuitText = "You can't quit at this point",
    .errorReporting = gk::ErrorReporting::kShowAtOnce,
    .clientNotifyHook = false,
    .raiseTimerResolution = false,
    .keyDownHandled = false,
};

}  // namespace cs

CASINO_MODULE(CS) {
    static const gk::ModuleInfo info{
        .params = cs::kCaribbeanParams,
        .code = "CS",
        .program = "caribbean",
        .blurb = "Five-card stud against the house",
        .makeGame = [](plat::Platform& platform) -> std::unique_ptr<gk::Game> {
            // Each call makes a separate game with its own context, so several can run side by
            // side.
            return std::make_unique<cs::CsGame>(platform);
        },
        .serverInit = &cs::ServerInit,
        .robot =
            [](gk::GameServer& server, gk::Endpoint& client, gk::Endpoint& serverEndpoint,
               const gk::RobotSettings& settings) {
                // The closure owns its copy of the stake and its player, so neither depends on
                // settings after this call. It is mutable because PlayRound takes the strategy by
                // non-const reference.
                return gk::MakeDriverRobot<cs::RoundDriver>(
                    server, client, serverEndpoint,
                    [ante = settings.bet, player = cs::CsPairPlayer{}](cs::RoundDriver& d) mutable {
                        return d.PlayRound(ante, player);
                    });
            },
        .moneyLeftIn = &cs::MoneyLeftIn,
    };
    return info;
}

const gk::ModuleInfo& cs::Registration() {
    return CasinoModule_CS();
}
