// A module and a main client in one process on the headless backend: the module's
// platform and the relay's platform reach each other through the in-process transport,
// and the module directory sits two levels below a temporary casino root.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestGame.h"
#include "core/InProcessTransport.h"
#include "gamekit/shell/ModuleShell.h"
#include "headless/HeadlessPlatform.h"
#include "lobby/relay/RelayCore.h"

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct RelayEvents {
    std::vector<plat::HWND> bound;
    std::vector<gk::AccountRecord> balances;
    std::vector<std::string> relayed;
    int handedBack = 0;
    std::vector<bool> gone;  // handedBack flag per module that went away
};

class ModuleRig {
  public:
    explicit ModuleRig(gk::ModuleParams params = TestParams(), bool withRelay = true);
    ~ModuleRig();

    plat::HeadlessPlatform::Options ModuleOptions();
    // Delivers what the relay has queued and lets it handle its posted messages.
    void PumpRelay();
    // StartModule and the loop's preparation; false when the module exited at once.
    bool Start(int showCommand = plat::SW_SHOWNORMAL);
    // Turns of the main loop for ms of virtual time (the relay runs whenever the module
    // waits); the loop's result once it has ended, else -1.
    int Run(std::uint32_t ms);
    std::filesystem::path ModuleDir() const { return root.path() / "casino" / "game"; }
    std::filesystem::path CasinoCfg() const { return root.path() / "Casino.cfg"; }

    TempDir root;
    plat::InProcessNetwork network;
    std::unique_ptr<plat::InProcessTransport> relayTransport;
    std::unique_ptr<plat::InProcessTransport> moduleTransport;
    std::unique_ptr<plat::HeadlessPlatform> relayPlatform;
    std::unique_ptr<plat::HeadlessPlatform> platform;
    std::unique_ptr<lobby::RelayCore> relay;
    RelayEvents events;
    gk::AccountRecord account;  // what the relay hands over on bind
    gk::ModuleParams params;
    TestGame game;
    std::unique_ptr<gk::ModuleContext> ctx;
    bool started = false;
    bool ended = false;
    int exitCode = -1;
};

}  // namespace testing_support
