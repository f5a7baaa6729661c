// What a module plugs into the shell: its client state machine, its built-in server and
// the game-specific steps of start-up, drawing and input. Defaults do nothing, so a module
// provides only what it has.
#pragma once

#include <optional>
#include <string>

#include "platform/Types.h"

namespace gk {

struct ModuleContext;

class Game {
  public:
    virtual ~Game() = default;

    // Own options file: read at start-up, written by Shutdown.
    virtual void LoadGameOptions(ModuleContext&) {}
    virtual void SaveGameOptions(ModuleContext&) {}
    // Layout, bitmaps, buffer, palette and first picture; none, or the failure text.
    virtual std::optional<std::string> SetupGraphics(ModuleContext&) { return std::nullopt; }
    virtual void FinalSetup(ModuleContext&) {}
    // Seeds the module's random generator; false when it cannot.
    virtual bool SeedRandom(ModuleContext&) { return true; }
    // Restore mode: the window the player watches while an interrupted game is replayed.
    virtual void OpenRestoreWindow(ModuleContext&) {}
    virtual void FreeResources(ModuleContext&) {}

    virtual bool CreateClientState(ModuleContext&) = 0;
    virtual void FreeClientState(ModuleContext&) {}
    // One step of the client state machine; a negative result ends the module.
    virtual int ClientStep(ModuleContext&) = 0;

    // The built-in server: created after the client has bound, stepped every frame with
    // user 1; 0 = fine, -1 = client left, -2 = failed.
    virtual bool ServerInit(ModuleContext&) = 0;
    virtual int ServerStep(ModuleContext&, int user) = 0;
    virtual void FreeServerState(ModuleContext&) {}

    // Recording hooks and the restore of an interrupted game.
    virtual void InstallRecordingHooks(ModuleContext&) {}
    virtual void RestoreCheck(ModuleContext&, int /*user*/) {}
    virtual bool ReplayActive(ModuleContext&) { return false; }
    // One replay step instead of the server step.
    virtual void ReplayStep(ModuleContext&) {}
    // Asked every frame while the restore window is open: true when it may close.
    virtual bool ReplayFinished(ModuleContext&) { return true; }
    virtual void CloseRestoreWindow(ModuleContext&) {}

    virtual void DrawInitialScene(ModuleContext&) {}
    // Per-frame animations and presentation of what changed.
    virtual void AnimateAndPresent(ModuleContext&) {}
    // The whole picture at the picture origin.
    virtual void Paint(ModuleContext&) {}

    // Clicks and typed characters have no effect while this is true (replay, first answer).
    virtual bool InputBlocked(ModuleContext&) { return false; }
    virtual void MouseInput(ModuleContext&, plat::UINT /*msg*/, int /*x*/, int /*y*/,
                            plat::WPARAM /*keys*/) {}
    // Button for a typed character, or -1.
    virtual int ButtonForChar(ModuleContext&, char) { return -1; }
    virtual void PressButton(ModuleContext&, int /*button*/) {}
    // Every released key, Escape included (Black Jack maps them to buttons).
    virtual void KeyReleased(ModuleContext&, plat::WPARAM /*vk*/) {}
    virtual void SetGameCursor(ModuleContext&) {}

    // A new account record from the main client is in the module's context.
    virtual void AccountRecordArrived(ModuleContext&) {}

    // False while a game is in progress and leaving is not allowed.
    virtual bool CanLeaveNow(ModuleContext&) { return true; }
    virtual void SetQuitRequest(ModuleContext&, bool) = 0;

    // Music (on when the option is on), following focus and its end notification.
    virtual void StartMusic(ModuleContext&) {}
    virtual void StopMusic(ModuleContext&) {}
    virtual void PauseMusic(ModuleContext&) {}
    virtual void ResumeMusic(ModuleContext&) {}
    virtual void RestartMusicIfEnded(ModuleContext&) {}
    virtual void MusicNotify(ModuleContext&, plat::WPARAM, plat::LPARAM) {}

    // Palette messages; results as the window procedure returns them.
    virtual plat::LRESULT QueryNewPalette(ModuleContext&) { return 0; }
    virtual void PaletteChanged(ModuleContext&, plat::HWND /*changedBy*/) {}
};

}  // namespace gk
