// A module on the headless backend against its built-in server, with a main client relaying
// in the same process: what the screenshot runner and the scenario tests drive with clicks,
// keys and frames. Any registered module with a program can be run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamekit/table/TableGame.h"
#include "tools/rig/ModuleRig.h"

namespace shot {

struct SessionOptions {
    std::string game = "BJ";        // the module's code
    std::filesystem::path dataDir;  // the casino root of the generated data
    std::optional<std::uint32_t> seed;
    double balance = 1000.0;
    bool verbose = false;  // every relayed message to standard output
    // Written into the casino root before start; none leaves the defaults.
    std::optional<std::vector<std::uint8_t>> casinoCfg;
    std::optional<std::vector<std::uint8_t>> gameCfg;
    gk::MoneyOps* money = nullptr;  // an account of the caller's instead of the local one
    gk::ServerFactory server;       // a server of the caller's instead of the built-in one
    // A saved game to restore ("db_savef"), and the show command: 0 is the restore mode.
    std::optional<std::vector<std::uint8_t>> saveStore;
    int showCommand = plat::SW_SHOWNORMAL;
};

using rig::CommandOf;
using rig::Relayed;

// Why a session cannot be made for those options; none when it can.
std::optional<std::string> CheckGame(const SessionOptions& options);

class Session {
  public:
    static constexpr std::uint32_t kFrameMs = rig::ModuleRig::kFrameMs;

    // The options must name a registered table game with a program (CheckGame).
    explicit Session(SessionOptions options);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the module; false when it exited at once.
    bool Start();
    // Runs the module for n frames of virtual time (less when it ends).
    void Frames(int n) { rig_.Frames(n); }
    // Frames until the client is in that state, at most maxFrames; false when it never was.
    bool WaitState(int state, int maxFrames = 3000) { return rig_.WaitState(state, maxFrames); }

    // Input at table coordinates.
    void Click(int x, int y) { rig_.Click(x, y); }
    void RightClick(int x, int y) { rig_.RightClick(x, y); }
    void Key(char c) { rig_.Key(c); }
    void VirtualKey(plat::WPARAM vk) { rig_.VirtualKey(vk); }
    void Answer(int answer) { rig_.Answer(answer); }
    bool Shot(const std::filesystem::path& file) const { return rig_.Shot(file); }
    std::optional<std::string> RunScript(std::istream& in, const std::filesystem::path& outDir) {
        return rig_.RunScript(in, outDir);
    }

    bool Ended() const { return rig_.ended; }
    int ExitCode() const { return rig_.exitCode; }
    plat::HeadlessPlatform& platform() { return *rig_.platform; }
    gk::TableGame& game() { return game_; }
    gk::ModuleContext& context() { return *rig_.ctx; }
    int state() const { return game_.ClientStateNumber(); }
    const std::vector<Relayed>& relayed() const { return rig_.events.relayed; }
    std::vector<std::string> Commands() const { return rig_.Commands(); }
    const std::vector<gk::AccountRecord>& balances() const { return rig_.events.balances; }
    const std::vector<gk::SavedGameFrame>& savedGames() const { return rig_.events.savedGames; }
    std::filesystem::path root() const { return rig_.Root(); }
    std::filesystem::path moduleDir() const { return rig_.ModuleDir(); }
    int PictureAt(int x, int y) const { return rig_.PictureAt(x, y); }
    rig::ModuleRig& rig() { return rig_; }

  private:
    rig::ModuleRig rig_;
    gk::TableGame& game_;
    int showCommand_;
};

}  // namespace shot
