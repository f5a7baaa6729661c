/*
 * Runs two short frame-by-frame animations, each advanced one frame by its Step, with RestoreArea
 * bringing back what lies under the sprites. The coin's first picture waits for the first Step
 * after Start, while the payout's Start draws at once. Step does nothing on an animation that is
 * not running.
 */
#include "VP/table/CoinAnimations.h"

#include <algorithm>
#include <cmath>

#include "VP/protocol/Texts.h"
#include "VP/table/TableLayout.h"

namespace vp {

namespace L = layout;

void CoinInAnimation::Start(MachineSounds& sounds) {
    if (Running())
        return;
    sounds.Play(txt::kCoinInWave);
    frame_ = 0;
}

void CoinInAnimation::Step() {
    if (!Running())
        return;
    const auto& a = L::kCoinSlotArea;
    screen_.RestoreArea(a.x, a.y, a.width, a.height);
    // Path frames 0 to 17 are drawn by now; this nineteenth step only leaves the area restored and
    // marks the animation idle.
    if (frame_ == L::kCoinInFrames) {
        frame_ = -1;
        return;
    }
    const auto d = L::kCoinInPath[static_cast<unsigned>(frame_)];
    screen_.DrawSpriteClipped(a.x + d.x, a.y + d.y, sheet_, L::kCoinSprite.x, L::kCoinSprite.y,
                              L::kCoin.width, L::kCoin.height, key_,
                              {a.x, a.y, a.width, L::kCoinSlotClipY - a.y});
    ++frame_;
}

int PayoutAnimation::Cycles(double amount, double coinValue) {
    if (!(coinValue > 0) || !(amount > 0))
        return 1;
    // A hair over the quotient, so 0.75 / 0.25 counts three coins, not 2.999...
    const double coins = std::floor(amount / coinValue + 1e-9);
    // Clamping before the cast keeps a huge quotient from overflowing int. Three coins make 1.5
    // cycles, cut to 1; 20 coins or more make 10.
    return static_cast<int>(std::clamp(coins / 2, 1.0, double{kMaxCycles}));
}

void PayoutAnimation::Start(double amount, double coinValue, MachineSounds& sounds) {
    frames_ = L::kPayoutFrames * Cycles(amount, coinValue);
    frame_ = 0;
    DrawFrame(sounds);
}

void PayoutAnimation::DrawFrame(MachineSounds& sounds) {
    if (frame_ % L::kPayoutFrames == 0)
        sounds.Play(txt::kCashOutWave);
    const auto s = L::PayoutSprite(frame_ % L::kPayoutFrames);
    screen_.DrawFixed(L::kCoinTray.x, L::kCoinTray.y, sheet_, s.x, s.y, L::kPayout.width,
                      L::kPayout.height);
}

void PayoutAnimation::Step(MachineSounds& sounds) {
    if (!Running())
        return;
    if (++frame_ < frames_) {
        DrawFrame(sounds);
        return;
    }
    screen_.RestoreArea(L::kCoinTray.x, L::kCoinTray.y, L::kPayout.width, L::kPayout.height);
}

}  // namespace vp
