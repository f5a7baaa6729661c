// Everything the running Video Poker module keeps: the table's shared pieces, the machine's
// view, the client's record and the module-wide values of the machine.
#pragma once

#include "VP/client/ClientRecord.h"
#include "VP/table/MachineSounds.h"
#include "VP/table/MachineView.h"
#include "VP/table/RotatedCard.h"
#include "gamekit/options/GameOptions.h"
#include "gamekit/table/TableContext.h"
#include "platform/Platform.h"

namespace vp {

struct VpContext final : gk::TableContext, MachineSounds {
    explicit VpContext(plat::Platform& platform);

    double CoinValue() const { return machineOptions.coinValue; }
    bool EffectsOn() const;
    gk::SoundSwitches Switches() const override;

    // MachineSounds: effects only, never waiting.
    void Play(const char* wave) override;
    void Loop(const char* wave) override;
    void StopAll() override;

    SineTables tables;
    MachineView view{graphics, tables};
    ClientRecord client;
    gk::VideoPokerOptions machineOptions;
    bool bettingPhase = false;
    // The flip sound is to start at the next flip's first frame.
    bool flipSound = false;
};

}  // namespace vp
