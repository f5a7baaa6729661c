// The card places turning over: each place's flip position advances 40 a frame from its
// staggered start; the side shown at the start turns to edge-on, the position jumps past
// the half turn, and the other side turns in until it lies flat at 1032.
#pragma once

#include <array>

#include "VP/table/MachineSounds.h"
#include "VP/table/TableLayout.h"

namespace vp {

// Deal and draw turn backs to faces; the turn-downs faces to backs. They differ in what
// the jump frame draws.
enum class FlipKind { kDeal, kDraw, kTurnDownAfterHold, kTurnDownBeforeBet };

inline constexpr int kFlipStep = 40;
inline constexpr int kFlipEdgeOn = 256;
inline constexpr int kFlipJump = 512;
inline constexpr int kFlipFlat = 1032;
inline constexpr int kFlipStagger = -200;

// What a flip draws with.
class FlipCanvas {
  public:
    virtual ~FlipCanvas() = default;
    virtual void ClearPlace(int place) = 0;
    // The side shown at the start (otherSide false) or the other one, turned by the angle.
    virtual void DrawTurned(int place, bool otherSide, int angle) = 0;
    // The other side lying flat: a face with its held marker, or the card back.
    virtual void DrawFlat(int place) = 0;
};

class CardFlip {
  public:
    using Positions = std::array<int, layout::kCardPlaces>;

    // Places not to animate get kFlipFlat. With `playSound` the looping flip sound starts
    // at the first frame.
    void Start(FlipKind kind, const Positions& positions, bool playSound);
    // One frame; true when the flip has finished (then all sound is stopped).
    bool Step(FlipCanvas& canvas, MachineSounds& sounds);
    bool Running() const { return running_; }
    // Stops where it stands (the places are drawn again by the caller).
    void Cancel() { running_ = false; }
    const Positions& positions() const { return positions_; }
    // The staggered starts 0, −200, −400, … for the places chosen, kFlipFlat for the rest.
    static Positions Staggered(const std::array<bool, layout::kCardPlaces>& animate);

  private:
    void StepPlace(int place, FlipCanvas& canvas);

    FlipKind kind_ = FlipKind::kDeal;
    Positions positions_{kFlipFlat, kFlipFlat, kFlipFlat, kFlipFlat, kFlipFlat};
    bool running_ = false;
    bool soundPending_ = false;
};

}  // namespace vp
