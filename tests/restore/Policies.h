// The moves of a player who plays one round of each game the same way every time, acting
// only on what the table shows: after a resume the same moves follow from the same state.
#pragma once

#include "VP/module/VpGame.h"
#include "VP/table/TableLayout.h"
#include "bj/client/ClientRecord.h"
#include "bj/module/BjGame.h"
#include "bj/rules/HandRules.h"
#include "cs/module/CsGame.h"
#include "tools/rig/ModuleRig.h"

namespace restoretest {

// One move of the player for what the table shows now (a click, a key, or frames to wait).
using Policy = void (*)(rig::ModuleRig&);

// Black Jack: a $25 chip, the deal, hits below 17, then on to the next round.
inline void PlayBlackJack(rig::ModuleRig& s) {
    auto& game = static_cast<bj::BjGame&>(s.Game());
    const bj::ClientRecord& r = game.record();
    switch (r.state) {
        case bj::ClientState::kBetting:
            if (r.bet == 0)
                s.Click(85, 390);
            else
                s.Key('d');
            break;
        case bj::ClientState::kPlayerTurn:
            s.Key(bj::HandTotals(r.current).first < 17 ? 'h' : 's');
            break;
        case bj::ClientState::kWaitContinue:
            s.Key('n');
            break;
        default:
            s.Frames(1);
            break;
    }
}

// Caribbean Stud: a $5 ante, the deal, the bet, then on to the next round.
inline void PlayCaribbeanStud(rig::ModuleRig& s) {
    const cs::CSClientState& r = static_cast<cs::CsGame&>(s.Game()).record();
    switch (r.state) {
        case cs::ClientState::kAntePhase:
            if (r.ante == 0)
                s.Click(44, 372);
            else
                s.Key('d');
            break;
        case cs::ClientState::kChoice:
            s.Click(413, 434);
            break;
        case cs::ClientState::kWaitContinue:
            s.Key('n');
            break;
        default:
            s.Frames(1);
            break;
    }
}

// Video Poker: $100 into the machine, two coins, the deal, the first card held, the draw.
inline void PlayVideoPoker(rig::ModuleRig& s) {
    namespace L = vp::layout;
    const vp::ClientRecord& r = static_cast<vp::VpGame&>(s.Game()).record();
    auto press = [&s](int id) {
        for (const auto& b : L::kButtons)
            if (b.id == id)
                s.Click(b.place.x + b.size.width / 2, b.place.y + b.size.height / 2);
    };
    switch (r.state) {
        case vp::ClientState::kBetting:
            if (r.pots.credits == 0)
                press(L::kInsert100);
            else if (r.pots.bet < 2)
                press(L::kBetOne);
            else
                s.Key('d');
            break;
        case vp::ClientState::kHolding:
            if (r.hand[0].hold == 0)
                s.Key('1');
            else
                s.Key('d');
            break;
        default:
            s.Frames(1);
            break;
    }
}

}  // namespace restoretest
