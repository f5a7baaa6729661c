/*
 * Both public calls settle whether a sample may sound and in which mode, then hand it to Sound,
 * which plays from the cache, or from the file itself when the platform cannot play from memory or
 * the look-up gives null.
 */
#include "gamekit/sound/WavePlayer.h"

namespace gk {

void WavePlayer::Play(std::string_view file, int synchronous, SoundCategory category,
                      SoundSwitches on) {
    bool allowed = category == SoundCategory::kEffect ? on.effects : on.voice;
    if (!allowed)
        return;
    Sound(file, synchronous == 1 ? plat::WavePlay::kSync : plat::WavePlay::kAsync);
}

void WavePlayer::PlayEffect(std::string_view file, bool loop, bool effectsOn) {
    if (file.empty()) {
        // Stopping must work even after the option went off while a loop was sounding.
        Sound(kDummyWave, plat::WavePlay::kSync);
        audio_.StopWaves();
        return;
    }
    if (effectsOn)
        Sound(file, loop ? plat::WavePlay::kLoop : plat::WavePlay::kAsync);
}

void WavePlayer::Sound(std::string_view file, plat::WavePlay how) {
    // Needed although LookUp stops waves too, since playing straight from a file never reaches the
    // cache.
    audio_.StopWaves();
    if (audio_.PlaysWavesFromMemory()) {
        if (const auto* contents = cache_.LookUp(file)) {
            audio_.PlayWave(*contents, how, file);
            return;
        }
    }
    audio_.PlayWaveFile(file, how);
}

}  // namespace gk
