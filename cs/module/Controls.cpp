/*
 * Translates button numbers and typed characters into actions. Chip and ante-spot clicks go to the
 * Client's ante operations, Surrender and Bet only leave a request in the client record, and Help
 * and Exit are posted to the main window as messages. For chips and the ante spot, the client is
 * also asked whether a press deserves its sound.
 */
#include "cs/module/Controls.h"

#include <cctype>

#include "cs/client/Client.h"
#include "cs/module/CsContext.h"
#include "cs/module/Registration.h"
#include "cs/protocol/Texts.h"
#include "cs/table/Buttons.h"
#include "cs/table/TableLayout.h"
#include "gamekit/options/OptionsDialog.h"
#include "gamekit/shell/ModuleShell.h"

namespace cs {

namespace L = layout;

Controls::Controls(CsContext& m, Client& client)
    : gk::CardTableHooks(m, m.continueFlag, L::kNewGame, L::kAnteSpot), m_(m), client_(client) {}

bool Controls::PressSoundWanted(int id) {
    if (IsChipButton(id))
        return client_.CanAddChip(ChipButtonValue(id));
    if (id == L::kAnteSpot)
        return client_.RepeatWouldChange();
    return true;
}

void Controls::LeftAction(int id) {
    gk::ModuleContext& shell = *m_.shell;
    switch (id) {
        case L::kOptions:
            gk::ShowOptionsDialog(shell, kOptionsLayout, m_.music, &m_.options);
            break;
        case L::kHelp:
            m_.platform.PostMessage(shell.mainWindow, plat::WM_COMMAND, gk::kHelpCommand, 0);
            break;
        case L::kDeal:
            client_.Deal();
            break;
        case L::kSurrender:
            m_.client.surrenderRequest = 1;
            break;
        case L::kBet:
            m_.client.betRequest = 1;
            break;
        case L::kAnteSpot:
            client_.RepeatLastAnte();
            break;
        case L::kExit:
            m_.platform.PostMessage(shell.mainWindow, plat::WM_CLOSE, 0, 0);
            break;
        case L::kNewGame:
            m_.continueFlag = true;
            m_.buttons->Disable(L::kNewGame);
            break;
        default:
            // Chips are recognised by a test rather than a case label, as their value comes from
            // the button number. Any other number is ignored.
            if (IsChipButton(id))
                client_.AddChip(ChipButtonValue(id));
            break;
    }
}

bool Controls::RightReacts(int id) {
    return IsChipButton(id) || id == L::kAnteSpot;
}

void Controls::RightPress(int id) {
    // Only the sound belongs to the press; RightAction does the removal. Asking the client first
    // keeps an empty ante silent.
    if (RightReacts(id) && client_.CanRemoveChip())
        PlaySound(txt::kChipWave);
}

void Controls::RightAction(int id) {
    if (id == L::kAnteSpot)
        client_.RemoveTopChip();
    else if (IsChipButton(id))
        client_.RemoveChip(ChipButtonValue(id));
}

int Controls::ButtonForChar(char c) {
    // tolower is undefined for negative values other than EOF, which a signed char can hold, so
    // the cast is needed.
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'd':
            return L::kDeal;
        case 'o':
            return L::kOptions;
        default:
            return -1;
    }
}

}  // namespace cs
