// Every moving sprite runs in one of a fixed number of slots stepped once a frame. A slot
// with a nonzero mode byte is sequential: later slots wait until it is done; slots with
// mode byte 0 all move together.
#pragma once

#include <array>
#include <optional>

#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/FlightCurve.h"
#include "gamekit/graphics/ScreenBuffer.h"

namespace gk {

inline constexpr int kAnimEraseStart = 1;  // restore the start rectangle on the first step
inline constexpr int kAnimLeaveAtEnd = 2;  // draw the sprite fixed at the end

struct AnimationSlot {
    const DibImage* image = nullptr;  // none: the slot is free
    int startX = 0, startY = 0, endX = 0, endY = 0;
    Fixed currentX = 0, currentY = 0;
    Fixed stepX = 0, stepY = 0;
    int sourceX = 0, sourceY = 0, width = 0, height = 0;
    int steps = 1;
    int counter = 0;
    int mode = 0;
    // A card flight follows the curve instead of the straight step.
    std::optional<FlightAxis> curveX, curveY;

    bool Active() const { return image != nullptr; }
    bool Sequential() const { return (mode & 0xFF) != 0; }
};

class AnimationSlots {
  public:
    static constexpr int kSlotCount = 21;

    // Sprites are drawn with this key (the sheet's sprite key).
    explicit AnimationSlots(ScreenBuffer& screen, int spriteKey = kOpaque)
        : screen_(screen), spriteKey_(spriteKey) {}

    void SetSpriteKey(int key) { spriteKey_ = key; }
    // With animations off every animation takes a single step.
    void SetAnimationsOn(bool on) { animationsOn_ = on; }
    bool AnimationsOn() const { return animationsOn_; }

    // Takes the first free slot; with all busy the animation is dropped (false).
    bool Start(const DibImage& image, int sourceX, int sourceY, int startX, int startY, int endX,
               int endY, int width, int height, int steps, int mode);
    // The same along the card-flight curve with the given shape factors.
    bool StartFlight(const DibImage& image, int sourceX, int sourceY, const FlightAxis& x,
                     const FlightAxis& y, int width, int height, int steps, int mode);
    void ClearAll();
    // One frame of every running animation; 1 when no slot was active.
    int StepAll();

    const AnimationSlot& Slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
    int ActiveCount() const;

  private:
    AnimationSlot* FreeSlot();
    AnimationSlot* Begin(const DibImage& image, int sourceX, int sourceY, int startX, int startY,
                         int endX, int endY, int width, int height, int steps, int mode);
    void StepSlot(int index);

    ScreenBuffer& screen_;
    int spriteKey_;
    bool animationsOn_ = true;
    std::array<AnimationSlot, kSlotCount> slots_{};
};

}  // namespace gk
