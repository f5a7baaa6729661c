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
        slots_.StepAll();
        if (slots_.ActiveCount() > 0)
            return;
        std::function<void()> end = std::move(move.end);
        queue_.pop_front();
        if (end)
            end();
    }
}

}  // namespace gk
