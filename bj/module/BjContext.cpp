#include "bj/module/BjContext.h"

namespace bj {

BjContext::BjContext(plat::Platform& p)
    : platform(p),
      view(graphics, slots,
           [this](const char* file) { PlayWave(file, 0, gk::SoundCategory::kEffect); }),
      waves(p.audio(), p.files()),
      music(p.audio()) {}

void BjContext::PlayWave(const char* file, int synchronous, gk::SoundCategory category) {
    if (shell == nullptr)
        return;
    waves.Play(file, synchronous, category,
               gk::CardGameSoundSwitches(shell->casinoOptions, options));
}

}  // namespace bj
