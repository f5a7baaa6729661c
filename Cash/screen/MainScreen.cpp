/*
 * Draws the cashier into the module's off-screen picture, which holds either the main screen or
 * the waiting screen. The flag waiting_ records which, and it decides what is put back when a
 * button is hidden or the animation stops. Each full redraw restores the background first, tells
 * the button table that its pictures are gone, and then draws the enabled buttons again. SetUp
 * must run before the screens are shown, and Tick once a frame after that. The panel and the
 * transaction line are painted over what is there, so their order matters.
 */
#include "Cash/screen/MainScreen.h"

#include <algorithm>

#include "Cash/screen/ScreenButtons.h"
#include "Cash/screen/ScreenLayout.h"
#include "Cash/screen/ScreenTexts.h"
#include "Cash/screen/TextFit.h"
#include "gamekit/graphics/Blit.h"

namespace cash {

namespace L = layout;

namespace {

// The space width comes from the font class; the other figures come from the layout and must match
// the sheet.
constexpr gk::FontCells kFontCells{L::kFontRows,       L::kFontCell,
                                   L::kFontHeight,     L::kFontKeyPixel.x,
                                   L::kFontKeyPixel.y, gk::BitmapFont::kModuleSpaceWidth};

// The first row below the rectangle, not its last: the waiting picture, at y 49 and 160 high,
// gives 209.
constexpr int Bottom(const L::Rect& r) {
    return r.y + r.height;
}

}  // namespace

// buttons_ is null until this has run, and ShowMainScreen, EnableButtons and StartWaiting use it
// without a check.
void MainScreen::SetUp(gk::ButtonHooks& hooks, plat::Platform* platform, int buttonCursor) {
    const gk::DibImage& sheet = graphics_.data;
    const std::uint8_t* ink = sheet.PixelAddress(L::kTextColourPixel.x, L::kTextColourPixel.y);
    font_ = gk::BitmapFont::FromSheet(sheet, kFontCells);
    // Without an ink pixel the font keeps the colours it has on the sheet.
    if (ink != nullptr)
        font_ = font_.InInk(*ink);
    black_.CreateBlank(L::kScreen.width, L::kScreen.height);
    // The picture holds palette indices, so black is the index nearest to it, or 0 if none is
    // found.
    gk::Fill(black_, 0, 0, L::kScreen.width, L::kScreen.height,
             static_cast<std::uint8_t>(graphics_.palette.NearestIndex(0, 0, 0).value_or(0)));
    buttons_ =
        std::make_unique<gk::ButtonTable>(MakeButtonRecords(), graphics_.screen, sheet, gk::kOpaque,
                                          hooks, nullptr, platform, buttonCursor);
    buttons_->HitByRectangles();
}

// --- the main screen --------------------------------------------------------------------------

void MainScreen::ShowMainScreen(const MainScreenFigures& figures) {
    StopAnimation();
    waiting_ = false;
    // Set before DrawIcons, which picks the description by it.
    offline_ = figures.offline;
    graphics_.screen.RestoreArea(0, 0, L::kScreen.width, L::kScreen.height);
    // The restored background has wiped the buttons, so the table must know before they are drawn
    // again.
    buttons_->PictureRestored();
    DrawText(FitToLine(figures.userName, font_, L::kUserName.width), L::kUserName.x,
             L::kUserName.y);
    DrawText(FitToLine(figures.balanceText, font_, L::kBalance.width), L::kBalance.x,
             L::kBalance.y);
    DrawIcons();
    // OK belongs to the result on the waiting screen.
    for (int id = 1; id < buttons_->Count(); ++id)
        if (buttons_->Enabled(id) && id != L::kOk)
            buttons_->DrawButton(id, gk::kButtonEnabled);
}

std::string_view MainScreen::Description() const {
    if (selected_ == ScreenButton::kDepositIcon)
        return offline_ ? txt::kDepositOffline : txt::kDepositOnline;
    return offline_ ? txt::kWithdrawOffline : txt::kWithdrawOnline;
}

// Other buttons are ignored, so selected_ is always one of the two icons and Description needs
// only one test. While waiting, the choice is just stored, and the next ShowMainScreen draws it.
void MainScreen::SelectIcon(ScreenButton icon) {
    if (icon != ScreenButton::kDepositIcon && icon != ScreenButton::kWithdrawIcon)
        return;
    selected_ = icon;
    if (!waiting_)
        DrawIcons();
}

void MainScreen::DrawIcons() {
    gk::ScreenBuffer& screen = graphics_.screen;
    for (int index : {L::kDepositIcon, L::kWithdrawIcon}) {
        const L::ButtonPlace& icon = L::ButtonOf(index);
        // Both icons are restored, which removes the picture of the one selected before; an
        // unselected icon is simply the background.
        screen.RestoreArea(icon.place.x, icon.place.y, icon.size.width, icon.size.height);
        if (index == static_cast<int>(selected_))
            screen.DrawFixed(icon.place.x, icon.place.y, graphics_.data, icon.pressed.x,
                             icon.pressed.y, icon.size.width, icon.size.height,
                             graphics_.KeyAt(L::kIconKeyPixel.x, L::kIconKeyPixel.y));
    }
    const L::Rect& area = L::kDescriptionArea;
    const L::Point& at = L::kDescriptionText;
    screen.RestoreArea(area.x, area.y, area.width, area.height);
    // The box runs from the text's corner to the area's far edges: 36 + 230 - 38 = 228 wide and
    // 169 + 68 - 174 = 63 high.
    DrawText(FitToBox(Description(), font_, area.x + area.width - at.x, Bottom(area) - at.y), at.x,
             at.y);
}

void MainScreen::DrawText(std::string_view text, int x, int y) {
    graphics_.screen.DrawText(text, x, y, font_, font_.Key());
}

// --- buttons ----------------------------------------------------------------------------------

void MainScreen::EnableButtons(ButtonSet enabled) {
    // Hidden first: a button's background must not cover one drawn in its place.
    for (int id = 1; id < buttons_->Count(); ++id)
        if (!enabled.Has(static_cast<ScreenButton>(id))) {
            buttons_->Disable(id);
            Hide(id);
        }
    // Continue covers rows 156 to 180 and OK rows 169 to 193 in overlapping columns, so hiding
    // Continue after OK was drawn would cut into OK.
    for (int id = 1; id < buttons_->Count(); ++id)
        if (enabled.Has(static_cast<ScreenButton>(id))) {
            buttons_->Enable(id);
            buttons_->DrawButton(id, gk::kButtonEnabled);
        }
    // The button under a resting mouse may just have been enabled or disabled.
    buttons_->UpdateCursor();
}

void MainScreen::Hide(int id) {
    // A disabled OK is simply not drawn again: the next screen is drawn whole.
    const gk::ButtonRecord& b = buttons_->Record(id);
    // A button already drawn as disabled is left alone, so nothing drawn over its place since is
    // wiped.
    if (id == L::kOk || b.drawnState == gk::kButtonDisabled)
        return;
    buttons_->DrawButton(id, gk::kButtonDisabled);
    // Must follow DrawButton, so that the waiting screen's own background ends on top.
    if (waiting_)
        RestoreWaiting(b.x, b.y, b.width, b.height);
}

// --- the waiting screen -----------------------------------------------------------------------

void MainScreen::StartWaiting(bool animated) {
    RestoreWaiting(0, 0, L::kScreen.width, L::kScreen.height);
    buttons_->PictureRestored();
    // From here on Hide and StopAnimation put back the waiting background instead of leaving the
    // main one.
    waiting_ = true;
    animating_ = animated;
    waitingFrames_ = 0;
    animationFrame_ = -1;
    for (int id = 1; id < buttons_->Count(); ++id)
        if (buttons_->Enabled(id))
            buttons_->DrawButton(id, gk::kButtonEnabled);
}

// Black, with the waiting picture where it lies.
void MainScreen::RestoreWaiting(int x, int y, int width, int height) {
    gk::ScreenBuffer& screen = graphics_.screen;
    // Any part of black_ looks the same, so copying from its corner serves every x and y.
    screen.DrawFixed(x, y, black_, 0, 0, width, height);
    const L::Rect& w = L::kWaitingPicture;
    // Only the overlap with the waiting picture is copied. For OK at (305, 169) it starts at
    // source row 388 + 169 - 49 = 508; Exit starts at row 218, below the picture's end at 209, and
    // gets black alone.
    const int left = std::max(x, w.x), top = std::max(y, w.y);
    const int right = std::min(x + width, w.x + w.width), bottom = std::min(y + height, Bottom(w));
    if (right > left && bottom > top)
        screen.DrawFixed(left, top, graphics_.data, L::kWaitingPictureSource.x + left - w.x,
                         L::kWaitingPictureSource.y + top - w.y, right - left, bottom - top);
}

void MainScreen::StopAnimation() {
    animating_ = false;
    animationFrame_ = -1;
    // On the main screen there is no animation picture to remove, and restoring would paint black
    // into it.
    if (waiting_) {
        const L::Rect& a = L::kWaitingAnimation;
        RestoreWaiting(a.x, a.y, a.width, a.height);
    }
}

void MainScreen::Tick() {
    if (countdown_ > 0)
        --countdown_;
    if (!animating_)
        return;
    ++waitingFrames_;
    // The count must be above 16 and a multiple of 4, so the first picture comes at frame 20, the
    // next at 24, and the first again at 52.
    if (waitingFrames_ <= kAnimationDelay || waitingFrames_ % kAnimationStep != 0)
        return;
    animationFrame_ = (animationFrame_ + 1) % L::kAnimationFrames;
    const L::Rect& a = L::kWaitingAnimation;
    const L::Point from = L::AnimationFrame(animationFrame_);
    graphics_.screen.DrawFixed(a.x, a.y, graphics_.data, from.x, from.y, a.width, a.height);
}

void MainScreen::ShowPanel(std::string_view title, std::string_view text) {
    const L::Rect& p = L::kInformationPanel;
    graphics_.screen.DrawFixed(p.x, p.y, graphics_.data, L::kInformationPanelSource.x,
                               L::kInformationPanelSource.y, p.width, p.height);
    // Restarts at every panel, so a caller that wants another length must call SetCountdown
    // afterwards.
    countdown_ = kPanelCountdown;
    L::Point at = L::kPanelTextWithoutTitle;
    if (!title.empty()) {
        const std::string shown =
            FitToBox(title, font_, L::kPanelTitleWidth, Bottom(p) - L::kPanelTitleY);
        // Centred by the width of the fitted title: one 100 pixels wide starts at 25 + (259 - 100)
        // / 2 = 104.
        DrawText(shown, L::kPanelTitleLeft + (L::kPanelTitleWidth - font_.TextWidth(shown)) / 2,
                 L::kPanelTitleY);
        at = L::kPanelText;
    }
    DrawText(FitToBox(text, font_, p.width, Bottom(p) - at.y), at.x, at.y);
}

// Restores no background and lies within the panel's rows, so it must come after ShowPanel, which
// would paint over it. The text may run below the panel, down to the waiting picture's end: 209 -
// 155 = 54 rows.
void MainScreen::ShowTransactionLine(std::string_view text) {
    const L::Point& at = L::kTransactionIdLine;
    DrawText(FitToBox(text, font_, L::kInformationPanel.width, Bottom(L::kWaitingPicture) - at.y),
             at.x, at.y);
}

}  // namespace cash
