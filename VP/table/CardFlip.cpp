/*
 * Animates card places turning over, one frame per Step call. Start takes a position for each
 * place, usually from Staggered, and Step advances them all and draws through the canvas until
 * every place is flat. The flip sound loops from the first frame, and the last frame stops all
 * sound.
 */
#include "VP/table/CardFlip.h"

#include "VP/protocol/Texts.h"

namespace vp {

// The delay counts chosen places, not indexes: choosing places 1 and 3 gives them 0 and -200, so
// place 3 starts turning five frames after place 1.
CardFlip::Positions CardFlip::Staggered(const std::array<bool, layout::kCardPlaces>& animate) {
    Positions p{};
    int next = 0;
    for (int i = 0; i < layout::kCardPlaces; ++i) {
        if (animate[static_cast<unsigned>(i)]) {
            p[static_cast<unsigned>(i)] = next;
            next += kFlipStagger;
        } else {
            p[static_cast<unsigned>(i)] = kFlipFlat;
        }
    }
    return p;
}

void CardFlip::Start(FlipKind kind, const Positions& positions, bool playSound) {
    kind_ = kind;
    positions_ = positions;
    // With every place already flat nothing turns, and nothing sounds.
    running_ = false;
    for (int p : positions_) running_ = running_ || p < kFlipFlat;
    soundPending_ = playSound && running_;
}

void CardFlip::StepPlace(int place, FlipCanvas& canvas) {
    int& p = positions_[static_cast<unsigned>(place)];
    if (p >= kFlipFlat)
        return;
    p += kFlipStep;
    if (p < kFlipStep)
        return;  // not started yet
    // Met once per flip, provided the start is zero or a negative multiple of 40.
    if (p == kFlipStep)
        canvas.ClearPlace(place);
    if (p <= kFlipEdgeOn) {
        canvas.DrawTurned(place, false, p);
        return;
    }
    // From a start of 0 the frames run 40 to 240, then 280 jumps to 792, and 832 to 992 lead to
    // flat at 1032. The jump lands beyond this range, so it happens once.
    if (p < kFlipEdgeOn + kFlipJump) {
        // The jump frame: past the half turn at once.
        p += kFlipJump;
        switch (kind_) {
            case FlipKind::kDeal:
            case FlipKind::kDraw:
                canvas.DrawTurned(place, true, p);
                break;
            case FlipKind::kTurnDownAfterHold:
                canvas.DrawTurned(place, false, p);
                break;
            case FlipKind::kTurnDownBeforeBet:
                break;
        }
        return;
    }
    if (p < kFlipFlat) {
        canvas.DrawTurned(place, true, p);
        return;
    }
    canvas.DrawFlat(place);
}

bool CardFlip::Step(FlipCanvas& canvas, MachineSounds& sounds) {
    if (!running_)
        return true;
    if (soundPending_) {
        sounds.Loop(txt::kFlipWave);
        soundPending_ = false;
    }
    for (int i = 0; i < layout::kCardPlaces; ++i) StepPlace(i, canvas);
    for (int p : positions_)
        if (p < kFlipFlat)
            return false;
    running_ = false;
    sounds.StopAll();
    return true;
}

}  // namespace vp
