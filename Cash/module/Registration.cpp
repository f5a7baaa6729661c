/*
 * Describes the cashier to the shell: its parameters, its lobby entry, and the functions that make
 * the game, read a balance from an answer and mask text for the log. Registration hands out the
 * description that the module entry builds.
 */
#include "Cash/module/Registration.h"

#include "Cash/module/CashierGame.h"
#include "Cash/module/PlatformDialogs.h"
#include "Cash/protocol/AnswerMoney.h"
#include "Cash/protocol/Secrets.h"

namespace cash {

// Designated initialisers must follow the order in which gk::ModuleParams declares its fields, so
// an added one has to go in at its proper place.
const gk::ModuleParams kCashierParams{
    .title = "Cashier",
    .gameId = "",
    .optionsFile = "",
    .musicFile = "",
    .heartbeatAfterMs = 999,
    .lostConnectionCaption = "FATAL ERROR",
    .musicRestart = gk::MusicRestart::kNever,
    .catchUp = gk::FrameCatchUp::kNone,
    .idlePauseMs = 0,
    .serverFatalBox = true,
    .restore = false,
    .iconId = 101,
    .helpFile = "../../Tarvona.hlp",
    .cantQuitText = "You can't quit at this point",
    .errorReporting = gk::ErrorReporting::kDeferredWithLocation,
    .clientNotifyHook = false,
    .raiseTimerResolution = false,
    .keyDownHandled = false,
    .pictureWidth = 400,
    .pictureHeight = 259,
    .closeSetsEndRequest = true,
    .balanceRequestSendsRecord = true,
};

}  // namespace cash

CASINO_MODULE(Cash) {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const gk::ModuleInfo info{
        .params = cash::kCashierParams,
        .code = "Cash",
        .program = "cashier",
        .blurb = "Deposits, withdrawals and your account",
        .makeGame = [](plat::Platform& p) -> std::unique_ptr<gk::Game> {
            return std::make_unique<cash::CashierGame>(p, &cash::PlatformDialogs::Make);
        },
        .serverInit = nullptr,
        .balanceIn = &cash::BalanceIn,
        .maskForLog = &cash::MaskSecrets,
    };
    return info;
}

const gk::ModuleInfo& cash::Registration() {
    return CasinoModule_Cash();
}
