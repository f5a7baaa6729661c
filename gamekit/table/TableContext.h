// What every table game keeps while it runs: its pictures, status line, buttons, sound,
// music, options, random source, built-in server and money, and the button log. A module
// derives its own context from it and adds only what is its game's.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "gamekit/graphics/AnimationSlots.h"
#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/graphics/StatusLine.h"
#include "gamekit/options/GameOptions.h"
#include "gamekit/server/CardRandom.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/Playback.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/server/ServerFrame.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/sound/MusicPlayer.h"
#include "gamekit/sound/WavePlayer.h"
#include "gamekit/table/ButtonLog.h"
#include "platform/Platform.h"

namespace gk {

// Makes the game's server over the services the module gives it; none on failure.
using ServerFactory =
    std::function<std::unique_ptr<GameServer>(std::string_view gameId, ServerEnv& env)>;

struct TableContext {
    TableContext(plat::Platform& platform, StatusField statusField);
    TableContext(const TableContext&) = delete;
    TableContext& operator=(const TableContext&) = delete;
    virtual ~TableContext() = default;

    // Effects and voice samples as the options allow them now.
    void PlayWave(const char* file, int synchronous, SoundCategory category);
    // What the options let play now.
    virtual SoundSwitches Switches() const;
    Endpoint& ClientEndpoint() { return shell->clientEndpoint; }
    bool AnimationsOn() const { return shell != nullptr && shell->casinoOptions.animations == 1; }

    plat::Platform& platform;
    ModuleContext* shell = nullptr;  // known from the first hook on
    ModuleGraphics graphics;
    AnimationSlots slots{graphics.screen};
    StatusLine status;
    std::unique_ptr<ButtonTable> buttons;  // made once the sheet is loaded
    WavePlayer waves;
    MusicPlayer music;
    CardGameOptions options;  // the card games' own options file
    CardRandom random;

    std::unique_ptr<LocalPlayMoney> money;
    std::unique_ptr<ServerEnv> serverEnv;
    std::unique_ptr<GameServer> server;
    // The store an interrupted game is restored from, and the restore over the server.
    std::unique_ptr<SaveStore> saveStore;
    std::unique_ptr<ServerRestore> restore;

    ButtonLog buttonLog;
};

// The button hooks every table shares: press sounds as effects, completed clicks into the
// button log. A module's controls derive from it.
class TableButtonHooks : public ButtonHooks {
  public:
    explicit TableButtonHooks(TableContext& table) : table_(table) {}
    void PlaySound(const char* path) override;
    void RecordClick(int id) override;

  private:
    TableContext& table_;
};

// The card tables' keys and releases at the result prompt: any key let go presses the
// new-game button while it shows; with that button switched off in the options, any key or
// left release sets the continue flag; the space bar presses the table's button for it.
class CardTableHooks : public TableButtonHooks {
  public:
    CardTableHooks(TableContext& table, bool& continueFlag, int newGameButton, int spaceButton)
        : TableButtonHooks(table),
          table_(table),
          continueFlag_(continueFlag),
          newGameButton_(newGameButton),
          spaceButton_(spaceButton) {}
    void KeyReleased(plat::WPARAM vk) override;
    void LeftReleasedAnywhere() override;

  private:
    TableContext& table_;
    bool& continueFlag_;
    int newGameButton_;
    int spaceButton_;
};

}  // namespace gk
