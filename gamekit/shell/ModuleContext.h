// Everything module-wide: one instance per running module, so several can share a process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gamekit/messaging/AccountRecord.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/shell/CasinoOptions.h"
#include "gamekit/shell/ModuleParams.h"
#include "platform/Platform.h"

namespace gk {

class Game;
class MainClientLink;

struct ModuleContext {
    ModuleContext(plat::Platform& p, const ModuleParams& m, Game& g)
        : platform(p), params(m), game(g) {}

    plat::Platform& platform;
    const ModuleParams& params;
    Game& game;

    plat::HWND mainWindow = 0;
    plat::HWND mainClientWindow = 0;
    plat::HACCEL accelerators = 0;
    std::string errorText;
    int running = 0;
    int active = 1;
    std::uint32_t lastHeartbeat = 0;
    std::uint32_t lastFrame = 0;
    plat::SystemInfo systemInfo;
    int showCommand = plat::SW_SHOWNORMAL;

    Endpoint clientEndpoint;
    Endpoint serverEndpoint;
    MainClientLink* clientLink = nullptr;  // owned by clientEndpoint
    MainClientLink* serverLink = nullptr;  // owned by serverEndpoint

    AccountRecord account;
    double balance = 3000.0;

    CasinoOptions casinoOptions;
    plat::POINT pictureOrigin;
    std::string titleBase;
    std::string statusSuffix;

    // Waiting indicator of the client endpoint.
    bool waiting = false;
    std::uint32_t waitingSince = 0;
    std::uint32_t lastIndicatorStep = 0;
    int indicatorPhase = 0;

    // Client ending (normal or fatal) in progress, and what the client step then returns.
    bool ending = false;
    int endingResult = 0;
    bool serverFailed = false;
    bool restoreWindowOpen = false;
    int framesSinceMessage = 0;  // frames run since a message was last dispatched
};

}  // namespace gk
