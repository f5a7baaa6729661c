// A piece of music rendered to the mixer's format (interleaved 16-bit stereo), written once
// from the front by one thread while the mixer reads the part that is ready.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

class PcmTrack {
  public:
    static constexpr int kChannels = 2;
    static constexpr int kRate = 44100;

    // Room for capacityFrames; the memory is only touched as it is written.
    explicit PcmTrack(std::size_t capacityFrames)
        : samples_(new std::int16_t[capacityFrames * kChannels]), capacity_(capacityFrames) {}

    std::size_t Capacity() const { return capacity_; }
    // Frames written so far; the frames before it never change again.
    std::size_t Ready() const { return ready_.load(std::memory_order_acquire); }
    // Nothing more will be written (whole, cut short, or failed).
    bool Complete() const { return complete_.load(std::memory_order_acquire); }
    const std::int16_t* Frame(std::size_t frame) const {
        return samples_.get() + frame * kChannels;
    }

    // --- the writer's side ----------------------------------------------------------------
    std::size_t Room() const { return capacity_ - ready_.load(std::memory_order_relaxed); }
    std::int16_t* Next() {
        return samples_.get() + ready_.load(std::memory_order_relaxed) * kChannels;
    }
    void Publish(std::size_t frames) {
        ready_.store(ready_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
    }
    void Finish() { complete_.store(true, std::memory_order_release); }

  private:
    std::unique_ptr<std::int16_t[]> samples_;
    std::size_t capacity_;
    std::atomic<std::size_t> ready_{0};
    std::atomic<bool> complete_{false};
};

// Frames of the track's format in ms milliseconds.
constexpr std::size_t FramesOf(std::uint64_t ms) {
    return static_cast<std::size_t>(ms * PcmTrack::kRate / 1000);
}

}  // namespace plat
