#include "gamekit/table/MovementQueue.h"

#include <utility>

namespace gk {

void MovementQueue::Queue(std::function<void()> begin, std::function<void()> end) {
    queue_.push_back({std::move(begin), std::move(end), 0, false});
}

void MovementQueue::QueuePause(int frames) {
    if (frames > 0)
        queue_.push_back({{}, {}, frames, false});
}

void MovementQueue::Step() {
    while (!queue_.empty()) {
        Move& move = queue_.front();
        if (!move.begun) {
            move.begun = true;
            if (move.begin)
                move.begin();
        }
        if (move.frames > 0) {
            --move.frames;
            return;
        }
        const bool stepped = slots_.StepAll() == 0;
        if (slots_.ActiveCount() > 0)
            return;
        std::function<void()> end = std::move(move.end);
        queue_.pop_front();
        if (end)
            end();
        // With animations off a flight still takes its one frame, so the sounds that start
        // the flights follow each other instead of starting together and cutting each other.
        if (stepped && !slots_.AnimationsOn())
            return;
    }
}

}  // namespace gk
