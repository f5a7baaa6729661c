// Everything the running Black Jack module keeps: one instance per module, so a test can
// run several modules in one process.
#pragma once

#include <memory>

#include "bj/client/ButtonLog.h"
#include "bj/client/ClientRecord.h"
#include "bj/table/TableView.h"
#include "gamekit/graphics/AnimationSlots.h"
#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/graphics/StatusLine.h"
#include "gamekit/options/GameOptions.h"
#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/ServerFrame.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/sound/MusicPlayer.h"
#include "gamekit/sound/WavePlayer.h"
#include "platform/Platform.h"

namespace bj {

struct BjContext {
    explicit BjContext(plat::Platform& platform);
    BjContext(const BjContext&) = delete;
    BjContext& operator=(const BjContext&) = delete;

    // Effects and voice samples as the options allow them now.
    void PlayWave(const char* file, int synchronous, gk::SoundCategory category);
    gk::Endpoint& ClientEndpoint() { return shell->clientEndpoint; }

    plat::Platform& platform;
    gk::ModuleContext* shell = nullptr;  // known from the first hook on
    gk::ModuleGraphics graphics;
    gk::AnimationSlots slots{graphics.screen};
    gk::StatusLine status{graphics.screen, graphics.font, gk::StatusLine::kBlackJackField};
    std::unique_ptr<gk::ButtonTable> buttons;  // made once the sheet is loaded
    TableView view;
    gk::WavePlayer waves;
    gk::MusicPlayer music;
    gk::CardGameOptions options;
    gk::CardRandom random;

    std::unique_ptr<gk::LocalPlayMoney> money;
    std::unique_ptr<gk::ServerEnv> serverEnv;
    std::unique_ptr<gk::GameServer> server;

    ButtonLog buttonLog;
    ClientRecord client;
    int stateChanges = 0;  // client steps that changed the state since the last BEGINPLAY
    bool bettingOpen = false;
    bool continueFlag = false;
};

}  // namespace bj
