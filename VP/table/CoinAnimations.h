// The coin that drops into the slot on an insert, and the coin tray paying out.
#pragma once

#include "VP/table/MachineSounds.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ScreenBuffer.h"

namespace vp {

class CoinInAnimation {
  public:
    CoinInAnimation(gk::ScreenBuffer& screen, const gk::DibImage& sheet)
        : screen_(screen), sheet_(sheet) {}
    void SetKey(int key) { key_ = key; }
    // Plays the coin sound; nothing while a coin is already dropping.
    void Start(MachineSounds& sounds);
    void Step();
    bool Running() const { return frame_ >= 0; }

  private:
    gk::ScreenBuffer& screen_;
    const gk::DibImage& sheet_;
    int key_ = gk::kOpaque;
    int frame_ = -1;
};

class PayoutAnimation {
  public:
    static constexpr int kMaxCycles = 10;

    PayoutAnimation(gk::ScreenBuffer& screen, const gk::DibImage& sheet)
        : screen_(screen), sheet_(sheet) {}
    // Eight tray pictures per cycle, one cycle per two coins of the amount (1 to 10); the
    // call draws the first picture.
    void Start(double amount, double coinValue, MachineSounds& sounds);
    void Step(MachineSounds& sounds);
    bool Running() const { return frame_ < frames_; }
    int Frames() const { return frames_; }
    static int Cycles(double amount, double coinValue);

  private:
    void DrawFrame(MachineSounds& sounds);

    gk::ScreenBuffer& screen_;
    const gk::DibImage& sheet_;
    int frame_ = 0;
    int frames_ = 0;
};

}  // namespace vp
