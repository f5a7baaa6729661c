/*
 * Hands rendered samples to the mixer's pull callback while other calls start, pause or stop the
 * music. One mutex guards the track, position and pause flag, so each fill sees a consistent set.
 * Stopping is playing a null track, which leaves later fills silent.
 */
#include "platform/sdl/MusicStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace plat {

namespace {

constexpr std::size_t kBytesPerFrame = PcmTrack::kChannels * sizeof(std::int16_t);

}  // namespace

void MusicStream::Play(std::shared_ptr<const PcmTrack> track, std::size_t fromFrame) {
    std::shared_ptr<const PcmTrack> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(track_, std::move(track));
        frame_ = fromFrame;
        paused_ = false;
    }
    // previous is let go here, never on the mixer's thread.
}

void MusicStream::Pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void MusicStream::Resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
}

void MusicStream::Stop() {
    Play(nullptr, 0);
}

bool MusicStream::Sounding() const {
    std::lock_guard lock(mutex_);
    return track_ != nullptr && !paused_ && frame_ < track_->Ready();
}

void MusicStream::Fill(std::uint8_t* out, std::size_t bytes) {
    const std::size_t frames = bytes / kBytesPerFrame;
    std::size_t copied = 0;
    {
        std::lock_guard lock(mutex_);
        if (track_ != nullptr && !paused_) {
            const std::size_t ready = track_->Ready();
            if (frame_ < ready) {
                copied = std::min(frames, ready - frame_);
                std::memcpy(out, track_->Frame(frame_), copied * kBytesPerFrame);
            }
            // Advances by the full request: with 300 frames ready of 1024 asked, 300 are copied,
            // the rest is silence and the position still moves 1024, staying past the ready part
            // until rendering overtakes it.
            frame_ += frames;
        }
    }
    std::memset(out + copied * kBytesPerFrame, 0, bytes - copied * kBytesPerFrame);
}

}  // namespace plat
