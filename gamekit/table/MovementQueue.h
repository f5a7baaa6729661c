// Movements on a table that run one after another, one step a frame: each begins (starting
// its sprites' flights, or a pause of some frames), runs until its sprites have landed, and
// ends (drawing what landed in place) before the next begins.
#pragma once

#include <deque>
#include <functional>

#include "gamekit/graphics/AnimationSlots.h"

namespace gk {

class MovementQueue {
  public:
    explicit MovementQueue(AnimationSlots& slots) : slots_(slots) {}

    void Queue(std::function<void()> begin, std::function<void()> end = {});
    // A pause of that many frames.
    void QueuePause(int frames);
    // One frame: movements that finish at once run back to back; the first that takes
    // frames stops the step, and so does one whose animations took their single step.
    void Step();
    bool Busy() const { return !queue_.empty(); }
    void Clear() { queue_.clear(); }

  private:
    struct Move {
        std::function<void()> begin;
        std::function<void()> end;
        int frames = 0;  // a pause instead of an animation
        bool begun = false;
    };

    AnimationSlots& slots_;
    std::deque<Move> queue_;
};

}  // namespace gk
