// The Black Jack module as the shell runs it: its options, pictures, client state machine,
// built-in server, drawing, input and music.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bj/client/Client.h"
#include "bj/module/BjContext.h"
#include "bj/module/Controls.h"
#include "gamekit/shell/Game.h"

namespace bj {

class BjGame final : public gk::Game {
  public:
    explicit BjGame(plat::Platform& platform) : m_(platform), client_(m_), controls_(m_, client_) {}

    // A fixed seed instead of the clock (screenshots, tests).
    void SetSeed(std::uint32_t seed) { seed_ = seed; }
    // The server works on this account instead of the module's own play-money balance.
    void UseMoney(gk::MoneyOps& money) { externalMoney_ = &money; }
    using ServerFactory = std::function<std::unique_ptr<gk::GameServer>(gk::ServerEnv&)>;
    // Another server instead of the built-in one (a remote casino's stand-in, tests).
    void UseServer(ServerFactory factory) { serverFactory_ = std::move(factory); }

    BjContext& context() { return m_; }
    Client& client() { return client_; }
    const ClientRecord& record() const { return m_.client; }

    void LoadGameOptions(gk::ModuleContext& ctx) override;
    void SaveGameOptions(gk::ModuleContext& ctx) override;
    std::optional<std::string> SetupGraphics(gk::ModuleContext& ctx) override;
    bool SeedRandom(gk::ModuleContext& ctx) override;
    void FreeResources(gk::ModuleContext& ctx) override;

    bool CreateClientState(gk::ModuleContext& ctx) override;
    int ClientStep(gk::ModuleContext& ctx) override;
    bool ServerInit(gk::ModuleContext& ctx) override;
    int ServerStep(gk::ModuleContext& ctx, int user) override;
    void FreeServerState(gk::ModuleContext& ctx) override;
    void InstallRecordingHooks(gk::ModuleContext& ctx) override;

    void DrawInitialScene(gk::ModuleContext& ctx) override;
    void AnimateAndPresent(gk::ModuleContext& ctx) override;
    void Paint(gk::ModuleContext& ctx) override;

    bool InputBlocked(gk::ModuleContext& ctx) override;
    void MouseInput(gk::ModuleContext& ctx, plat::UINT msg, int x, int y,
                    plat::WPARAM keys) override;
    int ButtonForChar(gk::ModuleContext& ctx, char c) override;
    void PressButton(gk::ModuleContext& ctx, int button) override;
    void KeyReleased(gk::ModuleContext& ctx, plat::WPARAM vk) override;
    void SetGameCursor(gk::ModuleContext& ctx) override;

    bool CanLeaveNow(gk::ModuleContext& ctx) override;
    void SetQuitRequest(gk::ModuleContext& ctx, bool on) override;

    void StartMusic(gk::ModuleContext& ctx) override;
    void StopMusic(gk::ModuleContext& ctx) override;
    void PauseMusic(gk::ModuleContext& ctx) override;
    void ResumeMusic(gk::ModuleContext& ctx) override;
    void RestartMusicIfEnded(gk::ModuleContext& ctx) override;
    void MusicNotify(gk::ModuleContext& ctx, plat::WPARAM wParam, plat::LPARAM lParam) override;

    plat::LRESULT QueryNewPalette(gk::ModuleContext& ctx) override;
    void PaletteChanged(gk::ModuleContext& ctx, plat::HWND changedBy) override;

  private:
    BjContext m_;
    Client client_;
    Controls controls_;
    std::optional<std::uint32_t> seed_;
    gk::MoneyOps* externalMoney_ = nullptr;
    ServerFactory serverFactory_;
    std::string modeShown_;
};

// Runs the module to its end on the given platform: the exit code.
int RunBlackJack(plat::Platform& platform, int showCommand,
                 std::optional<std::uint32_t> seed = std::nullopt);

}  // namespace bj
