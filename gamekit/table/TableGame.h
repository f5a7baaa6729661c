// The table-game base: every hook of the shell that is the same in all table games, done
// once over the TableContext. A module gives its table's description and controls and
// implements its client, its table's own set-up and its per-frame animation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/shell/Game.h"
#include "gamekit/table/TableContext.h"

namespace gk {

struct TableDescription {
    std::vector<ButtonRecord> buttons;
    plat::POINT spriteKeyPixel;  // the sheet pixel whose colour keys the sprites
    int exitButton = 0;          // leaving is possible while it is enabled
    int buttonCursor = 106;      // shown over enabled buttons
    ServerFactory serverInit;    // the built-in server
};

class TableGame : public Game {
  public:
    // Both references must outlive the game; neither is used before start-up.
    TableGame(TableContext& table, ButtonHooks& controls, TableDescription description);

    // A fixed seed instead of the clock (screenshots, tests).
    void SetSeed(std::uint32_t seed) { seed_ = seed; }
    // The server works on this account instead of the module's own play-money balance.
    void UseMoney(MoneyOps& money) { externalMoney_ = &money; }
    // Another server instead of the built-in one (a remote casino's stand-in, tests).
    void UseServer(ServerFactory factory) { serverFactory_ = std::move(factory); }

    // The client state machine's state number, and the number a state's name stands for
    // (scripted runs wait for states by name).
    virtual int ClientStateNumber() const = 0;
    virtual std::optional<int> ClientStateNamed(std::string_view name) const = 0;
    virtual std::string ClientStateName() const = 0;

    void LoadGameOptions(ModuleContext& ctx) override;
    void SaveGameOptions(ModuleContext& ctx) override;
    std::optional<std::string> SetupGraphics(ModuleContext& ctx) override;
    bool SeedRandom(ModuleContext& ctx) override;
    void FreeResources(ModuleContext& ctx) override;

    int ClientStep(ModuleContext& ctx) final;
    bool ServerInit(ModuleContext& ctx) override;
    int ServerStep(ModuleContext& ctx, int user) override;
    void FreeServerState(ModuleContext& ctx) override;
    void InstallRecordingHooks(ModuleContext& ctx) override;
    void RestoreCheck(ModuleContext& ctx, int user) override;
    bool ReplayActive(ModuleContext& ctx) override;
    void ReplayStep(ModuleContext& ctx) override;
    bool ReplayFinished(ModuleContext& ctx) override;
    void OpenRestoreWindow(ModuleContext& ctx) override;
    void CloseRestoreWindow(ModuleContext& ctx) override;

    void DrawInitialScene(ModuleContext& ctx) override;
    void AnimateAndPresent(ModuleContext& ctx) override;
    void Paint(ModuleContext& ctx) override;

    bool InputBlocked(ModuleContext& ctx) override;
    void MouseInput(ModuleContext& ctx, plat::UINT msg, int x, int y, plat::WPARAM keys) override;
    int ButtonForChar(ModuleContext& ctx, char c) override;
    void PressButton(ModuleContext& ctx, int button) override;
    void KeyReleased(ModuleContext& ctx, plat::WPARAM vk) override;
    void SetGameCursor(ModuleContext& ctx) override;
    bool CanLeaveNow(ModuleContext& ctx) override;
    double ReservedStake(ModuleContext& ctx) override;

    void StartMusic(ModuleContext& ctx) override;
    void StopMusic(ModuleContext& ctx) override;
    void PauseMusic(ModuleContext& ctx) override;
    void ResumeMusic(ModuleContext& ctx) override;
    void RestartMusicIfEnded(ModuleContext& ctx) override;
    void MusicNotify(ModuleContext& ctx, plat::WPARAM wParam, plat::LPARAM lParam) override;

    plat::LRESULT QueryNewPalette(ModuleContext& ctx) override;
    void PaletteChanged(ModuleContext& ctx, plat::HWND changedBy) override;

  protected:
    // The table's own pictures and places once the sheet is up; none or the failure text.
    virtual std::optional<std::string> SetUpTable(ModuleContext&) { return std::nullopt; }
    // One step of the client state machine; a negative result ends the module.
    virtual int TableStep(ModuleContext& ctx) = 0;
    // The table's movements of one frame, before the picture is presented.
    virtual void StepAnimations(ModuleContext&) {}

  private:
    // The playback boxes, owned by the main window.
    PlaybackBoxes Boxes(ModuleContext& ctx);
    // Hands the main client the saved game of this moment, before the answer in ep goes.
    void HandOverSavedGame(ModuleContext& ctx, Endpoint& ep);

    TableContext& table_;
    ButtonHooks& controls_;
    TableDescription description_;
    std::optional<std::uint32_t> seed_;
    MoneyOps* externalMoney_ = nullptr;
    ServerFactory serverFactory_;
    std::string modeShown_;
    // While the restore window is open: it, its text, and the options it switched off.
    plat::HWND restoreWindow_ = 0;
    plat::HWND restoreText_ = 0;
    std::int16_t animationsBefore_ = 1;
    std::int16_t effectsBefore_ = 1;
    std::int16_t voiceBefore_ = 1;
};

}  // namespace gk
