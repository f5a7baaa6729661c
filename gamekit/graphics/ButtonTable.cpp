/*
 * Turns mouse and key input into button actions and keeps the button pictures on the screen buffer
 * in step. A mouse message becomes a button id through ButtonAt; a press remembers that id, and
 * the release acts only if it lands on the same, still enabled button. Left clicks and keys meet
 * in Complete, which calls the hooks and redraws. Hover, press and drawn state persist between
 * messages, so the order of down, move and up matters.
 */
#include "gamekit/graphics/ButtonTable.h"

namespace gk {

ButtonTable::ButtonTable(std::vector<ButtonRecord> records, ScreenBuffer& screen,
                         const DibImage& sheet, int spriteKey, ButtonHooks& hooks,
                         StatusLine* status, plat::Platform* platform, int buttonCursor)
    : records_(std::move(records)),
      screen_(screen),
      sheet_(sheet),
      spriteKey_(spriteKey),
      hooks_(hooks),
      status_(status),
      platform_(platform),
      buttonCursor_(buttonCursor) {}

// Draws only on a change: drawnState remembers what is on the table, so the repeated calls from
// mouse moves cost nothing. A state without a picture puts the background back over the button's
// rectangle.
void ButtonTable::DrawButton(int id, int state) {
    if (!Valid(id) || state < 0 || state > kButtonPressed)
        return;
    ButtonRecord& b = Mutable(id);
    if (b.kind == kButtonNoPicture || b.drawnState == state)
        return;
    const ButtonPicture& picture = b.pictures[state];
    if (picture.None())
        screen_.RestoreArea(b.x, b.y, b.width, b.height);
    else
        screen_.DrawFixed(b.x, b.y, sheet_, picture.x, picture.y, b.width, b.height,
                          b.kind == kButtonKeyed ? spriteKey_ : kOpaque);
    b.drawnState = state;
}

void ButtonTable::RedrawAll() {
    for (int id = 0; id < Count(); ++id)
        DrawButton(id, Enabled(id) ? kButtonEnabled : kButtonDisabled);
    UpdateCursor();
}

// drawnState 0 stands for bare background, so a following RedrawAll paints the enabled buttons
// again and skips the disabled ones.
void ButtonTable::PictureRestored() {
    for (ButtonRecord& b : records_) b.drawnState = kButtonDisabled;
}

void ButtonTable::Enable(int id) {
    if (Valid(id))
        Mutable(id).enabled = 1;
}

void ButtonTable::Disable(int id) {
    if (Valid(id))
        Mutable(id).enabled = 0;
}

void ButtonTable::DisableRange(int first, int last) {
    for (int id = first; id <= last; ++id) Disable(id);
    UpdateCursor();
}

int ButtonTable::ButtonAt(int x, int y) const {
    if (byRectangles_) {
        // Starts at 1 because record 0 stands for no button. With x 10 and width 20, columns 10 to
        // 30 all hit.
        for (int id = 1; id < Count(); ++id) {
            const ButtonRecord& b = Record(id);
            if (b.enabled != 0 && b.width > 0 && b.height > 0 && x >= b.x && y >= b.y &&
                x <= b.x + b.width && y <= b.y + b.height)
                return id;
        }
        return kNoButton;
    }
    // Negative points are refused before halving, since -1 / 2 is 0 and would hit the map's first
    // column.
    if (hitMap_ == nullptr || x < 0 || y < 0)
        return -1;
    int mapX = x / 2, mapY = y / 2;
    if (mapX >= hitMap_->Width() || mapY >= hitMap_->Height() || !hitMap_->Is8Bit())
        return -1;
    // Table point (101, 51) reads map pixel (50, 25), whose raw value is the id. That value may
    // exceed the table's size, so callers test it with Enabled. Id 0 takes no part in the sharing
    // search below because 0 is the default of sharesPlaceOf.
    int id = *hitMap_->PixelAddress(mapX, mapY);
    // A button that shares another's place stands there while it is enabled.
    for (int other = 0; other < Count(); ++other)
        if (Record(other).sharesPlaceOf == id && id != 0 && Enabled(other))
            return other;
    return id;
}

void ButtonTable::UpdateCursor() {
    if (platform_ == nullptr)
        return;
    int cursor = OverEnabledButton() ? buttonCursor_ : kStandardCursor;
    platform_->SetCursor(platform_->LoadCursor(cursor));
}

void ButtonTable::MouseInput(plat::UINT message, int x, int y, plat::WPARAM keys) {
    switch (message) {
        case plat::WM_MOUSEMOVE:
            MouseMove(x, y, keys);
            break;
        case plat::WM_LBUTTONDOWN:
            LeftDown(x, y);
            break;
        case plat::WM_LBUTTONUP:
            LeftUp(x, y);
            break;
        case plat::WM_RBUTTONDOWN:
            RightDown(x, y);
            break;
        case plat::WM_RBUTTONUP:
            RightUp(x, y);
            break;
        default:
            break;
    }
}

void ButtonTable::MouseMove(int x, int y, plat::WPARAM keys) {
    int id = ButtonAt(x, y);
    if (pressed_ != kNoButton) {
        // Dragging off the pressed button shows it released and dragging back shows the press look
        // again; the press itself lasts until LeftUp.
        bool held = (keys & plat::MK_LBUTTON) != 0 && id == pressed_;
        DrawButton(pressed_, held ? pressedState_ : kButtonEnabled);
    }
    // Compared before hovered_ changes, so a hint prints on entering a button and not on each move
    // within it.
    if (id != hovered_ && Enabled(id) && status_ != nullptr) {
        const char* hint = Record(id).hint;
        if (hint != nullptr)
            status_->PrintStatusMsg("%s", hint);
    }
    hovered_ = id;
    UpdateCursor();
}

void ButtonTable::LeftDown(int x, int y) {
    int id = ButtonAt(x, y);
    hovered_ = id;
    if (!Enabled(id))
        return;
    pressed_ = id;
    const PressLook look = hooks_.LookOfPress(id, x, y, Record(id).pressSound);
    pressedState_ = look.state;
    DrawButton(id, look.state);
    if (look.sound != nullptr && !Record(id).soundOnRelease && hooks_.PressSoundWanted(id))
        hooks_.PlaySound(look.sound);
}

void ButtonTable::LeftUp(int x, int y) {
    int id = ButtonAt(x, y);
    int pressed = pressed_;
    // Cleared before Complete runs, so a hook that asks PressedButton finds no press in progress.
    pressed_ = kNoButton;
    if (pressed == kNoButton)
        return;
    if (id == pressed && Enabled(id)) {
        Complete(id);
        return;
    }
    // Released elsewhere: the press ends with nothing done.
    DrawButton(pressed, Enabled(pressed) ? kButtonEnabled : kButtonDisabled);
}

void ButtonTable::Complete(int id) {
    ButtonRecord& b = Mutable(id);
    b.lastClick = 1;
    if (b.pressSound != nullptr && b.soundOnRelease && hooks_.PressSoundWanted(id))
        hooks_.PlaySound(b.pressSound);
    if (b.recorded)
        hooks_.RecordClick(id);
    hooks_.LeftAction(id);
    // Enabled is asked again because LeftAction may have switched the button off.
    DrawButton(id, Enabled(id) ? kButtonEnabled : kButtonDisabled);
}

void ButtonTable::RightDown(int x, int y) {
    int id = ButtonAt(x, y);
    if (!Enabled(id) || !hooks_.RightReacts(id))
        return;
    rightPressed_ = id;
    hooks_.RightPress(id);
}

void ButtonTable::RightUp(int x, int y) {
    int id = ButtonAt(x, y);
    int pressed = rightPressed_;
    rightPressed_ = kNoButton;
    if (pressed == kNoButton || id != pressed || !Enabled(id))
        return;
    Mutable(id).lastClick = 2;
    hooks_.RightAction(id);
}

// LookOfPress is not consulted here, so the table plays a sound for a key only if the record has
// soundOnRelease.
void ButtonTable::PressKey(int id) {
    if (Enabled(id))
        Complete(id);
}

}  // namespace gk
