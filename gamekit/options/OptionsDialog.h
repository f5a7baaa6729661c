// The options dialog (resource 106) of the three games: check boxes for animations,
// sound effects and music, and in the card games voice samples and the new game button.
// OK applies the ticks (music starts or stops at once), Cancel changes nothing.
#pragma once

#include <string_view>

#include "gamekit/options/GameOptions.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/sound/MusicPlayer.h"
#include "platform/Dialog.h"

namespace gk {

// The card games tick voice samples and the new game button too; Video Poker does not.
enum class OptionsKind { kCardGame, kVideoPoker };

// A module's dialog: its title and which boxes it has.
struct OptionsLayout {
    std::string_view title;
    OptionsKind kind;
};

inline constexpr int kOptionsDialogId = 106;
inline constexpr int kAnimationsBox = 1008;
inline constexpr int kSoundEffectsBox = 1006;
inline constexpr int kVoiceSamplesBox = 105;
inline constexpr int kMusicBox = 1009;
inline constexpr int kNewGameButtonBox = 1010;

inline constexpr const char* kConfigDialogFailed = "Unable to show the config dialog";

plat::DialogTemplate OptionsDialogTemplate(OptionsLayout layout);

// Where the dialog goes: centred over the owner, kept on the screen. Rectangles are
// outer ones, in pixels.
plat::RECT CentreOverOwner(const plat::RECT& owner, int width, int height, int screenWidth,
                           int screenHeight);

// Modal over the main window. cardGame: the card games' own options (null for Video
// Poker). IDOK or IDCANCEL; -1 when the dialog could not be shown, which a box then says.
plat::LRESULT ShowOptionsDialog(ModuleContext& ctx, OptionsLayout layout, MusicPlayer& music,
                                CardGameOptions* cardGame);

}  // namespace gk
