#include "VP/module/Registration.h"

#include "VP/server/Server.h"

namespace vp {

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

CASINO_MODULE(VP) {
    static const gk::ModuleInfo info{
        .params = vp::kVideoPokerParams,
        .code = "VP",
        .program = "videopoker",
        .blurb = "Jacks or better",
        .serverInit = &vp::ServerInit,
    };
    return info;
}

const gk::ModuleInfo& vp::Registration() {
    return CasinoModule_VP();
}
