/*
 * Turns button presses and typed characters into actions. Money and coin value changes go straight
 * to the Client, while deal and hold presses only raise flags in the ClientRecord, which its
 * ClearInput lowers again. Help and exit are posted to the main window, so they are handled from
 * its message queue and not inside the press.
 */
#include "VP/module/Controls.h"

#include <cctype>

#include "VP/client/Client.h"
#include "VP/module/Registration.h"
#include "VP/module/VpContext.h"
#include "VP/protocol/Texts.h"
#include "VP/table/Buttons.h"
#include "VP/table/TableLayout.h"
#include "gamekit/options/OptionsDialog.h"
#include "gamekit/shell/ModuleShell.h"

namespace vp {

namespace L = layout;

Controls::Controls(VpContext& m, Client& client)
    : gk::TableButtonHooks(m), m_(m), client_(client) {}

void Controls::PlaySound(const char* path) {
    m_.Play(path);
}

gk::PressLook Controls::LookOfPress(int id, int, int y, const char* pressSound) {
    // Record(id).y is compared as the button's top edge: a press at or above it counts as one on
    // the card, below it as one on the button.
    if (IsHoldButton(id) && y <= m_.buttons->Record(id).y)
        return {gk::kButtonEnabled, txt::kHoldWave};
    return {gk::kButtonPressed, pressSound};
}

void Controls::LeftAction(int id) {
    gk::ModuleContext& shell = *m_.shell;
    ClientRecord& r = m_.client;
    switch (id) {
        case L::kOptions:
            gk::ShowOptionsDialog(shell, kOptionsLayout, m_.music, nullptr);
            break;
        case L::kHelp:
            m_.platform.PostMessage(shell.mainWindow, plat::WM_COMMAND, gk::kHelpCommand, 0);
            break;
        case L::kExit:
            m_.platform.PostMessage(shell.mainWindow, plat::WM_CLOSE, 0, 0);
            break;
        case L::kCashOut:
            client_.CashOut();
            break;
        case L::kBetOne:
            client_.Bet(1);
            break;
        case L::kBetMax:
            // One press does both: the bet goes in first, then the deal is requested without a
            // look at how many coins were taken. The 5 equals kMaxBetCoins and has to change with
            // it.
            client_.Bet(5);
            r.dealRequest = 1;
            break;
        case L::kDeal:
            r.dealRequest = 1;
            break;
        case L::kCoinQuarter:
        case L::kCoinDollar:
        case L::kCoinFive:
            // The three coin ids must stay consecutive and in the selector's order, as the
            // difference is the index: kCoinQuarter gives 0.
            client_.SetCoinValue(id - L::kCoinQuarter);
            break;
        default:
            // Insert and hold ids are likewise turned into array indexes by subtracting the first
            // of their group, so each group has to stay consecutive.
            if (IsInsertButton(id))
                client_.Insert(L::kInsertDollars[static_cast<unsigned>(id - L::kInsert1)]);
            else if (IsHoldButton(id))
                r.holdRequests[static_cast<unsigned>(id - L::kHold1)] = 1;
            break;
    }
}

int Controls::ButtonForChar(char c) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // may be; hence the cast to unsigned char first.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A key of 0 marks a button without a character; without that test, character 0 would press
    // the first such button.
    for (const auto& b : L::kButtons)
        if (b.key != 0 && b.key == lower)
            return b.id;
    return -1;
}

}  // namespace vp
