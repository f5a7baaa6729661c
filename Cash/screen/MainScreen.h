// The cashier's main screen in the module's off-screen picture: the background with the
// player's name and balance, the two icons (one selected, with its description), the
// buttons, and the waiting screen with its information panel, transaction line and
// animation. The client decides what shows; the screen draws it and runs the animation and
// the panel's countdown, one tick a frame.
#pragma once

#include <memory>
#include <string_view>

#include "Cash/client/CashierView.h"
#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "platform/Platform.h"

namespace cash {

class MainScreen final : public CashierScreen {
  public:
    static constexpr int kPanelCountdown = 50;
    // Frames of the waiting screen before the animation moves, and frames a picture stays.
    static constexpr int kAnimationDelay = 16;
    static constexpr int kAnimationStep = 4;

    explicit MainScreen(gk::ModuleGraphics& graphics) : graphics_(graphics) {}

    // Once the sheet is loaded and remapped: the font, the buttons (their presses go to
    // hooks; the cursor over an enabled one is buttonCursor) and the waiting screen's black.
    void SetUp(gk::ButtonHooks& hooks, plat::Platform* platform, int buttonCursor);

    void ShowMainScreen(const MainScreenFigures& figures) override;
    void EnableButtons(ButtonSet enabled) override;
    void StartWaiting(bool animated) override;
    void StopAnimation() override;
    void ShowPanel(std::string_view title, std::string_view text) override;
    void ShowTransactionLine(std::string_view text) override;
    void SetCountdown(int frames) override { countdown_ = frames; }
    int Countdown() const override { return countdown_; }

    // One frame: the countdown and the animation.
    void Tick();
    // Deposit or Withdraw becomes the selected icon; on the main screen it shows at once.
    void SelectIcon(ScreenButton icon);
    ScreenButton SelectedIcon() const { return selected_; }
    // The description the selected icon has now.
    std::string_view Description() const;

    gk::ButtonTable& Buttons() { return *buttons_; }
    const gk::BitmapFont& Font() const { return font_; }
    bool Waiting() const { return waiting_; }
    bool Animating() const { return animating_; }
    // The animation's picture showing, -1 while it is at rest.
    int AnimationFrame() const { return animationFrame_; }

  private:
    void DrawIcons();
    void DrawText(std::string_view text, int x, int y);
    // Where a button was: the main screen's background, or the waiting screen's.
    void Hide(int id);
    void RestoreWaiting(int x, int y, int width, int height);

    gk::ModuleGraphics& graphics_;
    gk::BitmapFont font_;
    gk::DibImage black_;
    std::unique_ptr<gk::ButtonTable> buttons_;
    ScreenButton selected_ = ScreenButton::kDepositIcon;
    bool offline_ = false;
    bool waiting_ = false;
    bool animating_ = false;
    int waitingFrames_ = 0;
    int animationFrame_ = -1;
    int countdown_ = 0;
};

}  // namespace cash
