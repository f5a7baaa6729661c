// What the machine's animations ask of the sound: a wave once, a wave looping, silence.
#pragma once

namespace vp {

class MachineSounds {
  public:
    virtual ~MachineSounds() = default;
    virtual void Play(const char* wave) = 0;
    virtual void Loop(const char* wave) = 0;
    virtual void StopAll() = 0;
};

}  // namespace vp
