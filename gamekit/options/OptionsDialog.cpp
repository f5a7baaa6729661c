/*
 * Builds the options dialog in code, shows it modally and carries the choices between its check
 * boxes and the options in memory. ShowOptionsDialog creates an OptionsDialog for the length of
 * the call and sends it the messages: the first one places the dialog and sets the ticks, OK
 * copies them back and switches the music, Cancel ends without copying. One table per kind gives
 * the texts and the size, both to the template and to the size estimate used for placing. Nothing
 * here writes an options file.
 */
#include "gamekit/options/OptionsDialog.h"

#include <vector>

namespace gk {

namespace {

struct CheckBoxText {
    int id;
    const char* text;
};

struct LayoutTexts {
    std::vector<CheckBoxText> boxes;  // top to bottom
    int width, height;                // dialog units
};

// The tables are built on the first call and last until the program ends, so the reference may be
// kept. Any kind but kCardGame gets the Video Poker table.
const LayoutTexts& TextsOf(OptionsKind kind) {
    static const LayoutTexts kCardGame{{{kAnimationsBox, "Show &animations"},
                                        {kSoundEffectsBox, "Play &sound effects"},
                                        {kVoiceSamplesBox, "Play &voice samples"},
                                        {kMusicBox, "Play &midi music"},
                                        {kNewGameButtonBox, "&Enable new game button"}},
                                       151,
                                       119};
    static const LayoutTexts kVideoPoker{{{kAnimationsBox, "Show &Animations"},
                                          {kSoundEffectsBox, "Play &Sound Effects"},
                                          {kMusicBox, "Play &Midi \"Music\""}},
                                         131,
                                         97};
    return kind == OptionsKind::kCardGame ? kCardGame : kVideoPoker;
}

// Dialog units of the 8-point "MS Sans Serif": 4 units are 6 pixels across, 8 units
// 13 pixels down.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 6;
constexpr int kRowStep = 14;
constexpr int kBoxHeight = 10;

// Works on one axis. An owner at 100, 640 wide, and a dialog of 226 give 100 + 414 / 2 = 307. With
// an owner at 700, 100 wide, the result is 637; on an 800-pixel screen 637 + 226 passes the edge,
// so the dialog moves back to 574.
int Centred(int ownerStart, int ownerSize, int size, int screenSize) {
    int at = ownerStart + (ownerSize - size) / 2;
    if (at < 0)
        return 0;
    if (at + size > screenSize)
        return screenSize - size;
    return at;
}

// Serves one showing of the dialog. It owns none of what it is given: the context, the player and
// the card game's options must outlive the modal call.
class OptionsDialog {
  public:
    OptionsDialog(ModuleContext& ctx, OptionsLayout layout, MusicPlayer& music,
                  CardGameOptions* cardGame)
        : ctx_(ctx), layout_(layout), music_(music), cardGame_(cardGame) {}

    plat::LRESULT Proc(plat::HWND dialog, plat::UINT msg, plat::WPARAM wParam) {
        if (msg == plat::WM_INITDIALOG) {
            Place(dialog);
            Tick(dialog);
            return 1;
        }
        if (msg != plat::WM_COMMAND)
            return 0;
        // The low word of wParam is the control's id. Clicks on the check boxes come this way too
        // and get 0: the boxes toggle themselves, and their state is read only on OK.
        int control = plat::LoWord(static_cast<plat::LPARAM>(wParam));
        if (control == plat::IDOK) {
            // The ticks are read before the dialog is ended, while its boxes still exist.
            Apply(dialog);
            ctx_.platform.EndDialog(dialog, plat::IDOK);
            return 1;
        }
        if (control == plat::IDCANCEL) {
            ctx_.platform.EndDialog(dialog, plat::IDCANCEL);
            return 1;
        }
        return 0;
    }

  private:
    // The outer size the backend gave the dialog, or else the template's.
    void OuterSize(plat::HWND dialog, int* width, int* height) {
        plat::RECT rect;
        // An empty rectangle is treated like a failed call, since centring needs a real size.
        if (ctx_.platform.GetWindowRect(dialog, &rect) && rect.Width() > 0 && rect.Height() > 0) {
            *width = rect.Width();
            *height = rect.Height();
            return;
        }
        const LayoutTexts& texts = TextsOf(layout_.kind);
        // The template's size covers only the inside, so the frame is added on both sides and the
        // caption once. For the card games 151 by 119 units become 151 * 6 / 4 = 226 by 119 * 13 /
        // 8 = 193 pixels; multiplying first loses less to rounding.
        plat::SystemInfo si = ctx_.platform.GetSystemInfo();
        *width = texts.width * kBaseUnitX / 4 + 2 * si.frameWidth;
        *height = texts.height * kBaseUnitY / 8 + 2 * si.frameHeight + si.captionHeight;
    }

    void Place(plat::HWND dialog) {
        plat::Platform& p = ctx_.platform;
        plat::RECT owner;
        // With no owner rectangle to centre on, the dialog stays where the platform put it.
        if (!p.GetWindowRect(ctx_.mainWindow, &owner))
            return;
        int width = 0, height = 0;
        OuterSize(dialog, &width, &height);
        plat::SystemInfo si = p.GetSystemInfo();
        plat::RECT at = CentreOverOwner(owner, width, height, si.screenWidth, si.screenHeight);
        p.MoveWindow(dialog, at.left, at.top, width, height);
    }

    // Only 1 shows as ticked, the same test that CardGameSoundSwitches makes.
    void Check(plat::HWND dialog, int id, std::int16_t option) {
        ctx_.platform.CheckDlgButton(dialog, id,
                                     option == 1 ? plat::BST_CHECKED : plat::BST_UNCHECKED);
    }

    std::int16_t Checked(plat::HWND dialog, int id) {
        return ctx_.platform.IsDlgButtonChecked(dialog, id) == plat::BST_CHECKED ? 1 : 0;
    }

    // The template goes by the kind alone, so the boxes can be there while cardGame_ is null; Tick
    // and Apply ask here before they use the pointer.
    bool HasCardGameBoxes() const {
        return layout_.kind == OptionsKind::kCardGame && cardGame_ != nullptr;
    }

    void Tick(plat::HWND dialog) {
        const CasinoOptions& options = ctx_.casinoOptions;
        Check(dialog, kAnimationsBox, options.animations);
        Check(dialog, kSoundEffectsBox, options.soundEffects);
        Check(dialog, kMusicBox, options.music);
        if (HasCardGameBoxes()) {
            Check(dialog, kVoiceSamplesBox, cardGame_->voiceSamples);
            Check(dialog, kNewGameButtonBox, cardGame_->newGameButton);
        }
    }

    void Apply(plat::HWND dialog) {
        CasinoOptions& options = ctx_.casinoOptions;
        options.animations = Checked(dialog, kAnimationsBox);
        options.soundEffects = Checked(dialog, kSoundEffectsBox);
        if (HasCardGameBoxes()) {
            cardGame_->voiceSamples = Checked(dialog, kVoiceSamplesBox);
            cardGame_->newGameButton = Checked(dialog, kNewGameButtonBox);
        }
        // The player is touched only on a change, so pressing OK with music already on does not
        // restart the tune. A stored value other than 1 counts as off: a tick then opens the file,
        // no tick leaves value and player alone.
        bool musicWanted = Checked(dialog, kMusicBox) == 1;
        if (musicWanted && options.music != 1) {
            options.music = 1;
            music_.OpenAndPlay(ctx_.mainWindow, ctx_.params.musicFile);
        } else if (!musicWanted && options.music == 1) {
            options.music = 0;
            music_.Close();
        }
    }

    ModuleContext& ctx_;
    OptionsLayout layout_;
    MusicPlayer& music_;
    CardGameOptions* cardGame_;
};

}  // namespace

plat::DialogTemplate OptionsDialogTemplate(OptionsLayout layout) {
    const LayoutTexts& texts = TextsOf(layout.kind);
    plat::DialogTemplate dialog;
    dialog.resourceId = kOptionsDialogId;
    dialog.title = std::string(layout.title);
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.width = texts.width;
    dialog.height = texts.height;

    // The buttons stand one margin above the bottom edge: 119 - 7 - 14 = 98 in the card games. The
    // group box then runs from 7 to 91, one margin short of them.
    int buttonsY = texts.height - kMargin - kButtonHeight;
    dialog.controls.push_back({-1, plat::ControlKind::GroupBox, "", kMargin, kMargin,
                               texts.width - 2 * kMargin, buttonsY - 2 * kMargin});
    // Rows start at 19 and step by 14, so the fifth box covers 75 to 85 and still fits in the
    // group box ending at 91. A sixth row would need a taller layout.
    int row = 0;
    for (const CheckBoxText& box : texts.boxes) {
        dialog.controls.push_back({box.id, plat::ControlKind::AutoCheckBox, box.text,
                                   2 * kMargin + 1, 2 * kMargin + 5 + row * kRowStep,
                                   texts.width - 4 * kMargin - 2, kBoxHeight});
        ++row;
    }
    // The two buttons and their gap are centred as one block: (151 - 100 - 6) / 2 = 22 puts Ok at
    // 22 and Cancel at 78.
    int okX = (texts.width - 2 * kButtonWidth - kButtonGap) / 2;
    dialog.controls.push_back({plat::IDOK, plat::ControlKind::DefPushButton, "&Ok", okX, buttonsY,
                               kButtonWidth, kButtonHeight});
    dialog.controls.push_back({plat::IDCANCEL, plat::ControlKind::PushButton, "&Cancel",
                               okX + kButtonWidth + kButtonGap, buttonsY, kButtonWidth,
                               kButtonHeight});
    return dialog;
}

plat::RECT CentreOverOwner(const plat::RECT& owner, int width, int height, int screenWidth,
                           int screenHeight) {
    int x = Centred(owner.left, owner.Width(), width, screenWidth);
    int y = Centred(owner.top, owner.Height(), height, screenHeight);
    return {x, y, x + width, y + height};
}

plat::LRESULT ShowOptionsDialog(ModuleContext& ctx, OptionsLayout layout, MusicPlayer& music,
                                CardGameOptions* cardGame) {
    // The callback holds this local by reference, which works because the modal call returns only
    // after the dialog has ended.
    OptionsDialog dialog(ctx, layout, music, cardGame);
    plat::LRESULT result =
        ctx.platform.DialogBox(ctx.mainWindow, OptionsDialogTemplate(layout),
                               [&dialog](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM) {
                                   return dialog.Proc(h, m, w);
                               });
    // The caller still gets the -1 after this message, and the options are as they were.
    if (result == -1)
        ctx.platform.MessageBox(0, kConfigDialogFailed, ctx.params.title,
                                plat::MB_OK | plat::MB_ICONERROR | plat::MB_SETFOREGROUND);
    return result;
}

}  // namespace gk
