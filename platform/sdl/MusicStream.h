// The music the mixer plays: one rendered track at a time, from a frame on, paused or
// going. The mixer's thread pulls the samples; the frame moves on with the device even
// where the track is not rendered yet, so the sound stays in time with the piece's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/sdl/PcmTrack.h"

namespace plat {

class MusicStream {
  public:
    void Play(std::shared_ptr<const PcmTrack> track, std::size_t fromFrame);
    void Pause();
    void Resume();
    void Stop();
    // Samples of a rendered part are going out now.
    bool Sounding() const;

    // The mixer's music hook: fills bytes of the device's format (silence where there is
    // no sound).
    void Fill(std::uint8_t* out, std::size_t bytes);

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const PcmTrack> track_;
    std::size_t frame_ = 0;
    bool paused_ = false;
};

}  // namespace plat
