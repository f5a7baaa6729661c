// Any module and a main client in one process on the headless backend: the module's
// platform and the relay's reach each other through the in-process transport, the module
// directory sits two levels below a temporary casino root (with the generated data linked
// in when there is some), and the session is driven by virtual time, clicks and keys, and
// read back through its messages and pictures. What the tests and the screenshot runner use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/messaging/AccountRecord.h"
#include "gamekit/shell/Game.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/shell/ModuleParams.h"
#include "lobby/relay/RelayCore.h"
#include "platform/core/InProcessTransport.h"
#include "platform/headless/HeadlessPlatform.h"

namespace rig {

class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "casino-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct Relayed {
    std::uintptr_t kind;  // 1 request, 2 answer
    std::string text;
};

struct RelayEvents {
    std::vector<plat::HWND> bound;
    std::vector<gk::AccountRecord> balances;
    std::vector<Relayed> relayed;
    int handedBack = 0;
    std::vector<bool> gone;  // handedBack flag per module that went away
    // The saved games the module handed over, in order (the latest is what a main client
    // writes out when the module dies).
    std::vector<gk::SavedGameFrame> savedGames;
};

struct RigOptions {
    gk::ModuleParams params;
    std::string code = "game";      // the module directory's name below games/
    std::filesystem::path dataDir;  // generated casino data linked in; none when empty
    gk::AccountRecord account = DefaultAccount();
    bool withRelay = true;
    bool verbose = false;  // every relayed message to standard output
    // Written into the casino root and the module directory before start.
    std::optional<std::vector<std::uint8_t>> casinoCfg;
    std::optional<std::vector<std::uint8_t>> gameCfg;
    // Written as the module's "db_savef" before start: a saved game to restore.
    std::optional<std::vector<std::uint8_t>> saveStore;

    static gk::AccountRecord DefaultAccount();  // "Alice", "OFFLINE", 1234.5
};

class ModuleRig {
  public:
    static constexpr std::uint32_t kFrameMs = 20;
    using GameMaker = std::function<std::unique_ptr<gk::Game>(plat::Platform&)>;

    ModuleRig(RigOptions options, const GameMaker& makeGame);
    virtual ~ModuleRig();
    ModuleRig(const ModuleRig&) = delete;
    ModuleRig& operator=(const ModuleRig&) = delete;

    plat::HeadlessPlatform::Options ModuleOptions();
    // Delivers what the relay has queued and lets it handle its posted messages.
    void PumpRelay();
    // StartModule and the loop's preparation; false when the module exited at once.
    bool Start(int showCommand = plat::SW_SHOWNORMAL);
    // Turns of the main loop for ms of virtual time (the relay runs whenever the module
    // waits); the loop's result once it has ended, else -1.
    int Run(std::uint32_t ms);
    void Frames(int n) { Run(static_cast<std::uint32_t>(n) * kFrameMs); }
    // Frames until the client state machine of a table game is in that state, at most
    // maxFrames; false when it never was (or the game has no such states).
    bool WaitState(int state, int maxFrames = 3000);

    // Input at picture coordinates, each followed by a frame.
    void Click(int x, int y);
    void RightClick(int x, int y);
    // A key pressed and let go (letters by their upper-case key).
    void Key(char c);
    void VirtualKey(plat::WPARAM vk);
    void Answer(int answer) { platform->QueueMessageBoxAnswer(answer); }
    // The window's picture as a PNG file.
    bool Shot(const std::filesystem::path& file) const;
    // Pixel index of the picture at picture coordinates; -1 outside or before a picture.
    int PictureAt(int x, int y) const;
    // Runs a script (one command a line); the error text of the first bad line.
    std::optional<std::string> RunScript(std::istream& in, const std::filesystem::path& outDir);

    gk::Game& Game() { return *game_; }
    // The module's process ends without a word, as in a crash or a kill: its windows,
    // game and platform go, nothing of its ending runs.
    void Kill();
    std::vector<std::string> Commands() const;  // the command of every relayed message
    std::filesystem::path Root() const { return root.path(); }
    std::filesystem::path ModuleDir() const { return root.path() / "games" / options.code; }
    std::filesystem::path CasinoCfg() const { return root.path() / "Casino.cfg"; }

    RigOptions options;
    TempDir root;
    plat::InProcessNetwork network;
    std::unique_ptr<plat::InProcessTransport> relayTransport;
    std::unique_ptr<plat::InProcessTransport> moduleTransport;
    std::unique_ptr<plat::HeadlessPlatform> relayPlatform;
    std::unique_ptr<lobby::RelayCore> relay;
    std::unique_ptr<plat::HeadlessPlatform> platform;
    RelayEvents events;
    gk::AccountRecord& account;  // what the relay hands over on bind
    const gk::ModuleParams& params;
    std::unique_ptr<gk::ModuleContext> ctx;
    bool started = false;
    bool ended = false;
    int exitCode = -1;

  private:
    void LayOut();
    void OpenRelay();

    std::unique_ptr<gk::Game> game_;
};

// The command value of an encoded message ("" when it has none).
std::string CommandOf(const std::string& text);

}  // namespace rig
