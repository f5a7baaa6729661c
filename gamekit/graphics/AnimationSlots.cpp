/*
 * Moves sprites over the screen in a fixed array of slots, whose index order is also the order in
 * which they step and wait. Start and StartFlight fill a slot through Begin; StepAll, meant for
 * once a frame, has StepSlot advance and draw each slot whose turn it is. A null image marks a
 * slot as free, so ending, clearing and reusing all hang on that pointer. Slots only point at
 * their images, which must outlive the animation.
 */
#include "gamekit/graphics/AnimationSlots.h"

namespace gk {

// The lowest free slot wins, so a new animation can land before one started earlier and then steps
// ahead of it.
AnimationSlot* AnimationSlots::FreeSlot() {
    for (AnimationSlot& s : slots_)
        if (!s.Active())
            return &s;
    return nullptr;
}

AnimationSlot* AnimationSlots::Begin(const DibImage& image, int sourceX, int sourceY, int startX,
                                     int startY, int endX, int endY, int width, int height,
                                     int steps, int mode) {
    AnimationSlot* s = FreeSlot();
    if (s == nullptr)
        return nullptr;
    // At least one step also keeps the divisions below from dividing by zero. With exactly one,
    // the first frame already ends the animation and no sprite is drawn on the way.
    if (!animationsOn_ || steps < 1)
        steps = 1;
    *s = AnimationSlot{};
    s->image = &image;
    s->startX = startX;
    s->startY = startY;
    s->endX = endX;
    s->endY = endY;
    s->currentX = ToFixed(startX);
    s->currentY = ToFixed(startY);
    s->stepX = (ToFixed(endX) - ToFixed(startX)) / steps;
    s->stepY = (ToFixed(endY) - ToFixed(startY)) / steps;
    s->sourceX = sourceX;
    s->sourceY = sourceY;
    s->width = width;
    s->height = height;
    s->steps = steps;
    s->mode = mode;
    return s;
}

bool AnimationSlots::Start(const DibImage& image, int sourceX, int sourceY, int startX, int startY,
                           int endX, int endY, int width, int height, int steps, int mode) {
    return Begin(image, sourceX, sourceY, startX, startY, endX, endY, width, height, steps, mode) !=
           nullptr;
}

bool AnimationSlots::StartFlight(const DibImage& image, int sourceX, int sourceY,
                                 const FlightAxis& x, const FlightAxis& y, int width, int height,
                                 int steps, int mode) {
    AnimationSlot* s =
        Begin(image, sourceX, sourceY, x.start, y.start, x.end, y.end, width, height, steps, mode);
    if (s == nullptr)
        return false;
    // Set after Begin, which resets the whole slot. StepSlot follows the curve only when both axes
    // are set.
    s->curveX = x;
    s->curveY = y;
    return true;
}

void AnimationSlots::ClearAll() {
    // Drops the animations where they are: no end sprite is drawn and no area restored.
    slots_.fill(AnimationSlot{});
}

int AnimationSlots::ActiveCount() const {
    int n = 0;
    for (const AnimationSlot& s : slots_) n += s.Active() ? 1 : 0;
    return n;
}

void AnimationSlots::StepSlot(int index) {
    AnimationSlot& s = slots_[static_cast<std::size_t>(index)];
    if (s.counter == 0 && (s.mode & kAnimEraseStart) != 0) {
        screen_.RestoreArea(s.startX, s.startY, s.width, s.height);
        // Sprites still waiting where the start was erased are drawn again.
        for (int j = kSlotCount - 1; j >= 0; --j) {
            // Going from the last slot down to the first leaves lower slots on top, so the sprite
            // that moves next covers those waiting longer.
            const AnimationSlot& other = slots_[static_cast<std::size_t>(j)];
            if (j != index && other.Active() && other.Sequential())
                screen_.DrawFixed(other.startX, other.startY, *other.image, other.sourceX,
                                  other.sourceY, other.width, other.height, spriteKey_);
        }
    }
    // With 4 steps from 0 to 100, the frames draw at 25, 50 and 75, and the fourth ends the
    // flight.
    ++s.counter;
    if (s.counter < s.steps) {
        if (s.curveX && s.curveY) {
            // Computed afresh from the counter, so rounding does not add up along the curve.
            s.currentX = FlightCoordinate(*s.curveX, s.counter, s.steps);
            s.currentY = FlightCoordinate(*s.curveY, s.counter, s.steps);
        } else {
            s.currentX += s.stepX;
            s.currentY += s.stepY;
        }
    } else {
        // Drawn at the given end, not at the summed position, so rounding in the steps cannot
        // shift where it rests.
        if ((s.mode & kAnimLeaveAtEnd) != 0)
            screen_.DrawFixed(s.endX, s.endY, *s.image, s.sourceX, s.sourceY, s.width, s.height,
                              spriteKey_);
        // Frees the slot, and so must follow the drawing above, which still needs the image. It
        // also stops the moving sprite below from being drawn.
        s.image = nullptr;
    }
    if (s.Active())
        screen_.DrawSprite(FixedToInt(s.currentX), FixedToInt(s.currentY), *s.image, s.sourceX,
                           s.sourceY, s.width, s.height, spriteKey_);
}

int AnimationSlots::StepAll() {
    bool anyActive = false;
    for (int i = 0; i < kSlotCount; ++i) {
        AnimationSlot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.Active())
            continue;
        // Set before stepping, so the frame that ends the last animation still returns 0 and the
        // next one returns 1.
        anyActive = true;
        // Ending a slot leaves its mode in place, so a sequential slot that has just finished
        // still holds the later ones back until the next frame.
        StepSlot(i);
        // A sequential slot holds back every later one until it is done.
        if (s.Sequential())
            return 0;
    }
    return anyActive ? 0 : 1;
}

}  // namespace gk
