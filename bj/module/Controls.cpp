/*
 * Translates button ids and typed characters into actions of the table. Chip and bet buttons call
 * the client directly, while the playing decisions only set request flags in the client record.
 * Options, help and exit go to the dialog or are posted to the main window as messages. A right
 * click takes chips back, with its sound decided separately from its action.
 */
#include "bj/module/Controls.h"

#include <cctype>

#include "bj/client/Client.h"
#include "bj/module/BjContext.h"
#include "bj/module/Registration.h"
#include "bj/protocol/Texts.h"
#include "bj/table/Buttons.h"
#include "bj/table/TableLayout.h"
#include "gamekit/options/OptionsDialog.h"
#include "gamekit/shell/ModuleShell.h"

namespace bj {

Controls::Controls(BjContext& m, Client& client)
    : gk::CardTableHooks(m, m.continueFlag, layout::kNewGame, layout::kBetAgain),
      m_(m),
      client_(client) {}

bool Controls::PressSoundWanted(int id) {
    // Chip and bet-again presses sound only when the client would accept them; other buttons
    // always do.
    if (IsChipButton(id))
        return client_.CanAddChip(ChipButtonValue(id));
    if (id == layout::kBetAgain)
        return client_.BetAgainAvailable();
    return true;
}

void Controls::LeftAction(int id) {
    gk::ModuleContext& shell = *m_.shell;
    Requests& requests = m_.client.requests;
    switch (id) {
        case layout::kOptions:
            gk::ShowOptionsDialog(shell, kOptionsLayout, m_.music, &m_.options);
            break;
        case layout::kHelp:
            m_.platform.PostMessage(shell.mainWindow, plat::WM_COMMAND, gk::kHelpCommand, 0);
            break;
        case layout::kSplit:
        case layout::kDouble:
        case layout::kStand:
        case layout::kHit:
            // Decisions are recorded only while the shell's running value is 1; otherwise the
            // press is dropped.
            if (shell.running == 1) {
                // The or-assignment lets one press raise its own flag without clearing another
                // still pending: kHit sets hit and leaves split, doubleDown and stand as they
                // were.
                requests.split |= id == layout::kSplit;
                requests.doubleDown |= id == layout::kDouble;
                requests.stand |= id == layout::kStand;
                requests.hit |= id == layout::kHit;
            }
            break;
        case layout::kDeal:
            client_.Deal();
            break;
        case layout::kBetAgain:
            client_.BetAgain();
            break;
        case layout::kExit:
            m_.platform.PostMessage(shell.mainWindow, plat::WM_CLOSE, 0, 0);
            break;
        case layout::kNewGame:
            // The constructor hands this same flag to the base hooks, so both see the change.
            m_.continueFlag = true;
            m_.buttons->Disable(layout::kNewGame);
            break;
        default:
            if (IsChipButton(id))
                client_.AddChip(ChipButtonValue(id));
            break;
    }
}

bool Controls::RightReacts(int id) {
    return IsChipButton(id) || id == layout::kBetAgain;
}

bool Controls::RemovalPossible(int id) {
    return RightReacts(id) && client_.CanRemoveChip();
}

void Controls::RightPress(int id) {
    if (RemovalPossible(id))
        PlaySound(txt::kChipWave);
}

void Controls::RightAction(int id) {
    // On bet-again the top chip goes, whatever its value; a chip button names the value to remove.
    if (id == layout::kBetAgain)
        client_.TakeTopChip();
    else if (IsChipButton(id))
        client_.RemoveChip(ChipButtonValue(id));
}

int Controls::ButtonForChar(char c) {
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'd':
            return layout::kDeal;
        case 'h':
            return layout::kHit;
        case 'o':
            return layout::kOptions;
        case 'p':
            return layout::kSplit;
        case 's':
            return layout::kStand;
        case 'u':
            return layout::kDouble;
        default:
            return -1;
    }
}

}  // namespace bj
