// A lobby core in this process over a module rig's transport: the lobby's loop runs
// whenever the module waits, and the games' programs are stand-ins that only wait.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "lobby/app/LobbyCore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tools/rig/ModuleRig.h"

namespace lobby_fixtures {

// A game's program that runs `first` (shell lines) and then waits as a game would.
inline void WriteStandIn(const std::filesystem::path& program, const std::string& first = {}) {
    WriteFile(program, "#!/bin/sh\n" + first + "exec sleep 30\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

class LobbyOnRig {
  public:
    LobbyOnRig(rig::ModuleRig& module, lobby::Wallet& wallet, const lobby::CasinoLayout& layout,
               const std::filesystem::path& lobbyDir) {
        plat::HeadlessPlatform::Options options;
        options.transport = module.relayTransport.get();
        relayPlatform = std::make_unique<plat::HeadlessPlatform>(options);
        core = std::make_unique<lobby::LobbyCore>(*relayPlatform, wallet, layout, lobbyDir);
        opened = core->Open();
        module.platform->SetIdleHook([this] { Serve(); });
    }
    // The core goes before the platform it runs on.
    ~LobbyOnRig() { core.reset(); }

    void Serve() {
        plat::MSG msg;
        while (relayPlatform->PeekMessage(&msg, true)) relayPlatform->DispatchMessage(msg);
        core->Service();
        QApplication::processEvents();
    }
    // The game's program killed, and served until the lobby has seen it end.
    void EndProgram(const lobby::GameEntry& game) {
        if (auto pid = core->ProcessOf(game))
            kill(static_cast<pid_t>(*pid), SIGKILL);
        for (int i = 0; i < 200 && core->Running(game); ++i) {
            Serve();
            usleep(5000);
        }
    }

    std::unique_ptr<plat::HeadlessPlatform> relayPlatform;
    std::unique_ptr<lobby::LobbyCore> core;
    bool opened = false;
};

}  // namespace lobby_fixtures
