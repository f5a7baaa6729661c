// The Black Jack module on the headless backend against its built-in server, with a main
// client relaying in the same process: what the screenshot runner and the scenario tests
// drive with clicks, keys and frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bj/client/ClientRecord.h"
#include "bj/module/BjGame.h"
#include "core/InProcessTransport.h"
#include "gamekit/shell/ModuleContext.h"
#include "headless/HeadlessPlatform.h"
#include "lobby/relay/RelayCore.h"

namespace shot {

struct SessionOptions {
    std::filesystem::path dataDir;  // the casino root of the generated data
    std::optional<std::uint32_t> seed;
    double balance = 1000.0;
    bool verbose = false;  // every relayed message to standard output
    // Written into the casino root before start; none leaves the defaults.
    std::optional<std::vector<std::uint8_t>> casinoCfg;
    std::optional<std::vector<std::uint8_t>> gameCfg;
    gk::MoneyOps* money = nullptr;  // an account of the caller's instead of the local one
    gk::ServerFactory server;       // a server of the caller's instead of the built-in one
};

struct Relayed {
    std::uintptr_t kind;  // 1 request, 2 answer
    std::string text;
};

class Session {
  public:
    static constexpr std::uint32_t kFrameMs = 20;

    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Lays out the module directory and starts the module; false when it exited at once.
    bool Start();
    // Runs the module for n frames of virtual time (less when it ends).
    void Frames(int n);
    // Frames until the client is in that state, at most maxFrames; false when it never was.
    bool WaitState(bj::ClientState state, int maxFrames = 3000);

    // Input at table coordinates.
    void Click(int x, int y);
    void RightClick(int x, int y);
    // A key pressed and let go (letters by their upper-case key).
    void Key(char c);
    void VirtualKey(plat::WPARAM vk);
    void Answer(int answer) { platform_->QueueMessageBoxAnswer(answer); }
    // NAME.png of what the window shows now.
    bool Shot(const std::filesystem::path& file) const;

    // Runs a script (one command a line); the error text of the first bad line.
    std::optional<std::string> RunScript(std::istream& in, const std::filesystem::path& outDir);

    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }
    plat::HeadlessPlatform& platform() { return *platform_; }
    bj::BjGame& game() { return *game_; }
    gk::ModuleContext& context() { return *ctx_; }
    const bj::ClientRecord& record() const { return game_->record(); }
    bj::ClientState state() const { return game_->record().state; }
    const std::vector<Relayed>& relayed() const { return relayed_; }
    std::vector<std::string> Commands() const;  // the command of every relayed message
    const std::vector<gk::AccountRecord>& balances() const { return balances_; }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path moduleDir() const { return root_ / "games" / "BJ"; }
    // Pixel index of the picture at table coordinates; -1 outside or before a picture.
    int PictureAt(int x, int y) const;

  private:
    void LayOut();
    void PumpRelay();
    plat::HWND Window() const { return ctx_->mainWindow; }
    plat::POINT Origin() const { return ctx_->pictureOrigin; }

    SessionOptions options_;
    std::filesystem::path root_;
    plat::InProcessNetwork network_;
    std::unique_ptr<plat::InProcessTransport> relayTransport_;
    std::unique_ptr<plat::InProcessTransport> moduleTransport_;
    std::unique_ptr<plat::HeadlessPlatform> relayPlatform_;
    std::unique_ptr<lobby::RelayCore> relay_;
    std::unique_ptr<plat::HeadlessPlatform> platform_;
    std::unique_ptr<bj::BjGame> game_;
    std::unique_ptr<gk::ModuleContext> ctx_;
    std::vector<Relayed> relayed_;
    std::vector<gk::AccountRecord> balances_;
    bool ended_ = false;
    int exitCode_ = -1;
};

// The command value of an encoded message ("" when it has none).
std::string CommandOf(const std::string& text);

}  // namespace shot
