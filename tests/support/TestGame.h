// A small game for exercising the shell: its client asks "CLIENTINIT", then plays the
// commands a test queues, and leaves with "CLIENTEXIT" on a quit request; its server
// answers every command with the balance, adds 10 on "WIN" and fails "FAILME".
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Money.h"
#include "gamekit/shell/Game.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/shell/ModuleParams.h"
#include "tests/support/TestServer.h"

namespace testing_support {

// Black Jack's shell parameters under a class of its own.
gk::ModuleParams TestParams(std::string_view title = "Test Module");

class TestGame : public gk::Game {
  public:
    enum ClientState { kStart, kSending, kWaiting, kIdle, kEnding };

    // Commands the client sends after "CLIENTINIT", one at a time.
    std::deque<std::string> script;
    std::vector<std::string> answers;  // every reply command the client received, in order
    std::vector<double> amounts;       // the MONEYAMOUNT of each reply
    std::string lastError;             // errormsg of a failed answer
    int clientSteps = 0;
    int serverSteps = 0;
    bool quitRequest = false;
    std::optional<std::uint32_t> quitAtMs;  // platform time at which to ask to leave
    bool canLeave = true;
    bool inputBlocked = false;
    bool serverInitFails = false;
    bool clientStateFails = false;
    std::optional<std::string> graphicsFailure;
    std::vector<int> pressed;      // buttons pressed by keys
    std::vector<std::string> log;  // hook calls of interest (music, options)
    std::map<char, int> keys{{'d', 1}, {'h', 2}};

    bool CreateClientState(gk::ModuleContext&) override {
        log.push_back("client state");
        return !clientStateFails;
    }
    int ClientStep(gk::ModuleContext& ctx) override;
    bool ServerInit(gk::ModuleContext& ctx) override;
    int ServerStep(gk::ModuleContext& ctx, int user) override;
    void SetQuitRequest(gk::ModuleContext&, bool on) override { quitRequest = on; }
    bool CanLeaveNow(gk::ModuleContext&) override { return canLeave; }
    bool InputBlocked(gk::ModuleContext&) override { return inputBlocked; }
    int ButtonForChar(gk::ModuleContext&, char c) override;
    void PressButton(gk::ModuleContext&, int button) override { pressed.push_back(button); }
    std::optional<std::string> SetupGraphics(gk::ModuleContext&) override {
        log.push_back("graphics");
        return graphicsFailure;
    }
    bool SeedRandom(gk::ModuleContext&) override {
        log.push_back("seed");
        return true;
    }
    void FinalSetup(gk::ModuleContext&) override { log.push_back("final setup"); }
    void InstallRecordingHooks(gk::ModuleContext&) override { log.push_back("hooks"); }
    void RestoreCheck(gk::ModuleContext&, int user) override {
        log.push_back("restore check for user " + std::to_string(user));
    }
    void DrawInitialScene(gk::ModuleContext&) override { log.push_back("initial scene"); }
    void OpenRestoreWindow(gk::ModuleContext&) override { log.push_back("restore window open"); }
    void CloseRestoreWindow(gk::ModuleContext&) override { log.push_back("restore window closed"); }
    void AccountRecordArrived(gk::ModuleContext& ctx) override {
        log.push_back("account record for " + std::string(ctx.account.user));
    }
    void LoadGameOptions(gk::ModuleContext&) override { log.push_back("load options"); }
    void SaveGameOptions(gk::ModuleContext& ctx) override;
    void StartMusic(gk::ModuleContext& ctx) override {
        log.push_back(ctx.mainWindow != 0 ? "music start" : "music start without a window");
    }
    void StopMusic(gk::ModuleContext&) override { log.push_back("music stop"); }
    void PauseMusic(gk::ModuleContext&) override { log.push_back("music pause"); }
    void ResumeMusic(gk::ModuleContext&) override { log.push_back("music resume"); }

    ClientState state() const { return state_; }

  private:
    ClientState state_ = kStart;
    std::string sentCommand_;
    gk::CardRandom random_;
    std::unique_ptr<gk::LocalPlayMoney> money_;
    std::unique_ptr<gk::ServerEnv> env_;
    std::unique_ptr<gk::GameServer> server_;
};

}  // namespace testing_support
