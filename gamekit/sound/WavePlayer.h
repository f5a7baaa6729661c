// Sound effects and voice samples: each kind follows its own option, a new sample always
// cuts the one sounding, and samples play from the cache where the platform allows.
#pragma once

#include <string_view>

#include "gamekit/sound/SoundCache.h"
#include "platform/Audio.h"
#include "platform/Files.h"

namespace gk {

enum class SoundCategory : int { kVoice = 0, kEffect = 1 };

// Which categories may sound now.
struct SoundSwitches {
    bool effects = true;
    bool voice = true;
};

// Video Poker plays this synchronously to end a looping sample.
inline constexpr std::string_view kDummyWave = "../wav/dmy.wav";

class WavePlayer {
  public:
    WavePlayer(plat::Audio& audio, plat::Files& files) : audio_(audio), cache_(audio, files) {}

    SoundCache& cache() { return cache_; }

    // Black Jack and Caribbean Stud. synchronous == 1 returns when the sample has ended.
    void Play(std::string_view file, int synchronous, SoundCategory category, SoundSwitches on);
    // Video Poker: effects only, never waiting; loop repeats the sample. No file ends
    // whatever sounds, looping samples included, whatever the option says.
    void PlayEffect(std::string_view file, bool loop, bool effectsOn);

  private:
    void Sound(std::string_view file, plat::WavePlay how);

    plat::Audio& audio_;
    SoundCache cache_;
};

}  // namespace gk
