// Picture buttons on the table: their records, drawing by visual state, the hit map that
// tells which button lies under the mouse, and the mouse and key handling that ends in the
// module's action for a button.
#pragma once

#include <string_view>
#include <vector>

#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "gamekit/graphics/StatusLine.h"
#include "platform/Platform.h"

namespace gk {

enum ButtonKind : int {
    kButtonOpaque = 0,     // picture drawn as a rectangle
    kButtonNoPicture = 1,  // an area or key only
    kButtonKeyed = 2,      // picture drawn with the sprite key colour
};

enum ButtonState : int {
    kButtonDisabled = 0,
    kButtonEnabled = 1,
    kButtonPressed = 2,
};

struct ButtonPicture {
    int x = -1;
    int y = -1;  // (-1, -1): no picture, the table background shows
    bool None() const { return x < 0 || y < 0; }
};

struct ButtonRecord {
    int kind = kButtonNoPicture;
    int x = 0;
    int y = 0;
    ButtonPicture pictures[3] = {};  // disabled, enabled, pressed
    int width = 0;
    int height = 0;
    int enabled = 0;
    const char* hint = nullptr;        // printed when the mouse comes over it
    const char* pressSound = nullptr;  // played on a left press
    bool recorded = true;              // completed clicks are recorded for a restore
    int sharesPlaceOf = 0;        // while enabled, the hit map's area of that id means this one
    bool soundOnRelease = false;  // the press sound plays when the click completes instead
    // Run-time state.
    int lastClick = 0;   // 1 after a left click, 2 after a right click
    int drawnState = 0;  // the table starts out showing every button's background
};

// How a left press looks while held and what it sounds like.
struct PressLook {
    int state = kButtonPressed;
    const char* sound = nullptr;
};

// What a module does when its buttons are used.
class ButtonHooks {
  public:
    virtual ~ButtonHooks() = default;
    // Where a press lands on the button may change its look and sound; by default the
    // pressed picture and the record's press sound.
    virtual PressLook LookOfPress(int /*id*/, int /*x*/, int /*y*/, const char* pressSound) {
        return {kButtonPressed, pressSound};
    }
    // Whether the press sound of the button plays now (a chip only when it can be added).
    virtual bool PressSoundWanted(int /*id*/) { return true; }
    virtual void PlaySound(const char* /*path*/) {}
    virtual void RecordClick(int /*id*/) {}
    virtual void LeftAction(int /*id*/) {}
    // Only buttons for which this is true react to the right button.
    virtual bool RightReacts(int /*id*/) { return false; }
    virtual void RightPress(int /*id*/) {}
    virtual void RightAction(int /*id*/) {}
    // Every left-button release, wherever it lands.
    virtual void LeftReleasedAnywhere() {}
    // The button a typed character presses, or -1.
    virtual int ButtonForChar(char /*c*/) { return -1; }
    // A released key, Escape included (the window asks to close after it).
    virtual void KeyReleased(plat::WPARAM /*vk*/) {}
};

class ButtonTable {
  public:
    static constexpr int kNoButton = 0;
    static constexpr int kStandardCursor = plat::IDC_ARROW;

    // Records by id (record 0 is "no button"). The sheet holds the pictures; the sprite key
    // draws kind-2 pictures.
    ButtonTable(std::vector<ButtonRecord> records, ScreenBuffer& screen, const DibImage& sheet,
                int spriteKey, ButtonHooks& hooks, StatusLine* status = nullptr,
                plat::Platform* platform = nullptr, int buttonCursor = 106);

    // The hit map: an 8-bit image at half the table's resolution, used as raw pixels.
    void SetHitMap(const DibImage& hitMap) { hitMap_ = &hitMap; }
    // No hit map: the button under a point is the first enabled one, by id, whose rectangle
    // (edges included) holds it, else none.
    void HitByRectangles() { byRectangles_ = true; }

    int Count() const { return static_cast<int>(records_.size()); }
    bool Valid(int id) const { return id >= 0 && id < Count(); }
    const ButtonRecord& Record(int id) const { return records_[static_cast<std::size_t>(id)]; }
    bool Enabled(int id) const { return Valid(id) && Record(id).enabled != 0; }

    void DrawButton(int id, int state);
    void RedrawAll();
    // The module put the whole background back: no button's picture shows any more.
    void PictureRestored();
    void Enable(int id);
    void Disable(int id);
    // Ids first..last (inclusive) disabled, then the cursor updated.
    void DisableRange(int first, int last);

    // The button id under a table point, -1 outside the map (or without one).
    int ButtonAt(int x, int y) const;
    void UpdateCursor();

    // Mouse messages with table coordinates.
    void MouseInput(plat::UINT message, int x, int y, plat::WPARAM keys);
    void MouseMove(int x, int y, plat::WPARAM keys);
    void LeftDown(int x, int y);
    void LeftUp(int x, int y);
    void RightDown(int x, int y);
    void RightUp(int x, int y);
    // A key that stands for a button: a left release on it, acting only when enabled.
    void PressKey(int id);

    int PressedButton() const { return pressed_; }
    int HoveredButton() const { return hovered_; }
    bool OverEnabledButton() const { return Enabled(hovered_); }

  private:
    ButtonRecord& Mutable(int id) { return records_[static_cast<std::size_t>(id)]; }
    void Complete(int id);

    std::vector<ButtonRecord> records_;
    ScreenBuffer& screen_;
    const DibImage& sheet_;
    int spriteKey_;
    ButtonHooks& hooks_;
    StatusLine* status_;
    plat::Platform* platform_;
    int buttonCursor_;
    const DibImage* hitMap_ = nullptr;
    bool byRectangles_ = false;
    int pressed_ = kNoButton;            // left press in progress on this id
    int pressedState_ = kButtonPressed;  // how that press looks while held
    int rightPressed_ = kNoButton;       // right press in progress on this id
    int hovered_ = -1;
};

}  // namespace gk
