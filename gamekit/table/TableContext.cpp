/*
 * Joins a table's shared services to the platform and routes its button events: press sounds go
 * through PlayWave under the current switches, completed clicks go to the button log, and releases
 * at a card table become button presses or set the continue flag.
 */
#include "gamekit/table/TableContext.h"

namespace gk {

TableContext::TableContext(plat::Platform& p, StatusField statusField)
    : platform(p),
      status(graphics.screen, graphics.font, statusField),
      waves(p.audio(), p.files()),
      music(p.audio()) {}

SoundSwitches TableContext::Switches() const {
    return CardGameSoundSwitches(shell->casinoOptions, options);
}

void TableContext::PlayWave(const char* file, int synchronous, SoundCategory category) {
    // Switches reads the casino options through shell, so no sample can play before it is set.
    if (shell == nullptr)
        return;
    waves.Play(file, synchronous, category, Switches());
}

void TableButtonHooks::PlaySound(const char* path) {
    table_.PlayWave(path, 0, SoundCategory::kEffect);
}

void TableButtonHooks::RecordClick(int id) {
    table_.buttonLog.RecordClick(id);
}

void CardTableHooks::KeyReleased(plat::WPARAM vk) {
    ButtonTable& buttons = *table_.buttons;
    if (buttons.Enabled(newGameButton_))
        buttons.PressKey(newGameButton_);
    if (table_.options.newGameButton != 1)
        continueFlag_ = true;
    if (vk == plat::VK_SPACE)
        buttons.PressKey(spaceButton_);
}

void CardTableHooks::LeftReleasedAnywhere() {
    if (table_.options.newGameButton != 1)
        continueFlag_ = true;
}

}  // namespace gk
