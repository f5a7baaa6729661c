/*
 * Holds one constant parameter set each for Black Jack, Caribbean Poker, Video Poker and the
 * Cashier, so differences between modules are values here. ModuleContext keeps a reference to its
 * set, not a copy; these objects last as long as the program, which satisfies that. Designated
 * initializers must follow the member order of ModuleParams, and a member left out takes its
 * default without an error.
 */
#include "gamekit/shell/ModuleParams.h"

namespace gk {

// Shares heartbeat time, catch-up, idle pause and notify hook with kVideoPokerParams, but not
// music restart or error reporting.
const ModuleParams kBlackJackParams{
    .title = "Black Jack",
    .gameId = "BJ",
    .optionsFile = "BJack.cfg",
    .musicFile = "../midi/casino02.mid",
    .heartbeatAfterMs = 4999,
    .lostConnectionCaption = "ERROR",
    .musicRestart = MusicRestart::kWhileActive,
    .catchUp = FrameCatchUp::kCappedAt40,
    .idlePauseMs = 6,
    .serverFatalBox = false,
    .restore = true,
    .iconId = 133,
    .helpFile = "..\\..\\TARVONA.HLP",
    .cantQuitText = "You can't quit at this point",
    .errorReporting = ErrorReporting::kShowAtOnce,
    .clientNotifyHook = true,
    .raiseTimerResolution = false,
    .keyDownHandled = false,
};

// The one set that uses kDroppedOver40; its idle pause is 0 where the other two games have 6.
const ModuleParams kCaribbeanParams{
    .title = "Caribbean Poker",
    .gameId = "CS",
    .optionsFile = "Cpoker.cfg",
    .musicFile = "../midi/casino04.mid",
    .heartbeatAfterMs = 2999,
    .lostConnectionCaption = "FATAL ERROR",
    .musicRestart = MusicRestart::kWhileActive,
    .catchUp = FrameCatchUp::kDroppedOver40,
    .idlePauseMs = 0,
    .serverFatalBox = false,
    .restore = true,
    .iconId = 133,
    .helpFile = "..\\..\\TARVONA.HLP",
    .cantQuitText = "You can't quit at this point",
    .errorReporting = ErrorReporting::kShowAtOnce,
    .clientNotifyHook = false,
    .raiseTimerResolution = false,
    .keyDownHandled = false,
};

// The only set with raiseTimerResolution and keyDownHandled on.
const ModuleParams kVideoPokerParams{
    .title = "Video Poker",
    .gameId = "VP",
    .optionsFile = "VPoker.cfg",
    .musicFile = "../midi/casino03.mid",
    .heartbeatAfterMs = 4999,
    .lostConnectionCaption = "ERROR",
    .musicRestart = MusicRestart::kAlways,
    .catchUp = FrameCatchUp::kCappedAt40,
    .idlePauseMs = 6,
    .serverFatalBox = true,
    .restore = true,
    .iconId = 135,
    .helpFile = "..\\..\\Tarvona.hlp",
    .cantQuitText = "You can't quit at this point!",
    .errorReporting = ErrorReporting::kDeferred,
    .clientNotifyHook = true,
    .raiseTimerResolution = true,
    .keyDownHandled = true,
};

// The only set with restore off, and the only one using kNever, kNone and kDeferredWithLocation.
const ModuleParams kCashierParams{
    .title = "Cashier",
    .gameId = "",
    .optionsFile = "",
    .musicFile = "",
    .heartbeatAfterMs = 999,
    .lostConnectionCaption = "FATAL ERROR",
    .musicRestart = MusicRestart::kNever,
    .catchUp = FrameCatchUp::kNone,
    .idlePauseMs = 0,
    .serverFatalBox = true,
    .restore = false,
    .iconId = 101,
    .helpFile = "../../Tarvona.hlp",
    .cantQuitText = "You can't quit at this point",
    .errorReporting = ErrorReporting::kDeferredWithLocation,
    .clientNotifyHook = false,
    .raiseTimerResolution = false,
    .keyDownHandled = false,
};

}  // namespace gk
