/*
 * Routes the machine's sounds to the wave player, reading the effects option afresh on each call,
 * so a change in the options counts from the next sound.
 */
#include "VP/module/VpContext.h"

#include "VP/module/Registration.h"

namespace vp {

VpContext::VpContext(plat::Platform& p) : gk::TableContext(p, kStatusField) {}

bool VpContext::EffectsOn() const {
    // shell is null until VpGame stores the module context; until then effects count as off.
    return shell != nullptr && shell->casinoOptions.soundEffects == 1;
}

gk::SoundSwitches VpContext::Switches() const {
    return {.effects = EffectsOn(), .voice = false};
}

void VpContext::Play(const char* wave) {
    waves.PlayEffect(wave, false, EffectsOn());
}

void VpContext::Loop(const char* wave) {
    waves.PlayEffect(wave, true, EffectsOn());
}

void VpContext::StopAll() {
    waves.PlayEffect({}, false, EffectsOn());
}

}  // namespace vp
