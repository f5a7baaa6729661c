// Where everything of the cashier's screen lies: the regions of the screen, the buttons and
// icons with their pictures in res\Data.bmp, the waiting picture and its animation, and the
// payment dialog's pictures. The art generator paints res\Data.bmp from these same numbers,
// so they cannot drift apart. Plain data only, so build-time tools can include it.
#pragma once

#include <array>

#include "gamekit/table/SheetLayout.h"

namespace cash::layout {

using gk::sheet::Point, gk::sheet::Rect, gk::sheet::Size;

// The picture res\Data.bmp: the screen's background at (0, 0), the pictures below it.
inline constexpr Size kScreen = {400, 259};
inline constexpr Size kSheet = {400, 646};

// Every text of the screen is drawn in this pixel's colour.
inline constexpr Point kTextColourPixel = {0, 341};
// The selected icon is copied with this pixel's colour left out.
inline constexpr Point kIconKeyPixel = {0, 0};

// The font the texts are set in: glyphs of codes 32..125 in three rows of 32 cells, each
// glyph at the left of its cell, in the text colour on the key found at the space's cell.
inline constexpr std::array<int, 3> kFontRows = {342, 356, 370};
inline constexpr int kFontCell = 12;
inline constexpr int kFontHeight = 13;
inline constexpr Point kFontKeyPixel = {0, 342};

// Texts on the main screen.
inline constexpr Rect kUserName = {183, 60, 80, 13};
inline constexpr Rect kBalance = {318, 60, 80, 13};
inline constexpr Rect kDescriptionArea = {36, 169, 230, 68};
inline constexpr Point kDescriptionText = {38, 174};

// The waiting screen: the whole screen black, then the waiting picture.
inline constexpr Rect kWaitingPicture = {0, 49, 399, 160};
inline constexpr Point kWaitingPictureSource = {0, 388};

// The information panel, restored from its part of the waiting picture.
inline constexpr Rect kInformationPanel = {25, 59, 265, 130};
inline constexpr Point kInformationPanelSource = {25, 398};
// Its title is centred in a width from a left edge; its text starts below the title, or at
// the panel's corner when there is no title.
inline constexpr int kPanelTitleLeft = 25;
inline constexpr int kPanelTitleWidth = 259;
inline constexpr int kPanelTitleY = 64;
inline constexpr Point kPanelText = {25, 84};
inline constexpr Point kPanelTextWithoutTitle = {25, 59};
inline constexpr Point kTransactionIdLine = {25, 155};

// The waiting animation: frame k of the cycle at AnimationFrame(k).
inline constexpr Rect kWaitingAnimation = {321, 81, 45, 45};
inline constexpr int kAnimationFrames = 8;
constexpr Point AnimationFrame(int k) {
    return {46 * k, 549};
}

// Buttons and icons by index; Help has neither a picture nor an area (F1 does the same).
enum ButtonIndex : int {
    kHelp = 1,
    kViewLog = 2,
    kDepositIcon = 3,
    kWithdrawIcon = 4,
    kContinue = 6,
    kExit = 7,
    kOk = 9,
    kButtonCount = 10,  // indices 0..9; 0, 5 and 8 are not used
};

inline constexpr Point kNoPicture = {-1, -1};
inline constexpr Size kButton = {82, 25};
inline constexpr Size kIcon = {110, 80};

struct ButtonPlace {
    int index;
    const char* caption;  // what its picture says
    Point place;
    Size size;
    Point normal;   // kNoPicture: the background shows there
    Point pressed;  // for an icon: its selected picture, copied without the key colour
};

inline constexpr std::array<ButtonPlace, 7> kButtons = {{
    {kHelp, "Help", kNoPicture, {0, 0}, kNoPicture, kNoPicture},
    {kViewLog, "View log", {294, 187}, kButton, {0, 594}, {303, 286}},
    {kDepositIcon, "Deposit", {38, 93}, kIcon, kNoPicture, {0, 260}},
    {kWithdrawIcon, "Withdraw", {150, 93}, kIcon, kNoPicture, {110, 260}},
    {kContinue, "Continue", {294, 156}, kButton, {303, 260}, {220, 260}},
    {kExit, "Exit", {294, 218}, kButton, {83, 594}, {220, 286}},
    {kOk, "OK", {305, 169}, kButton, {0, 620}, {167, 620}},
}};

constexpr const ButtonPlace& ButtonOf(int index) {
    for (const auto& b : kButtons)
        if (b.index == index)
            return b;
    return kButtons[0];
}

// The payment dialog's background, res\BGround.bmp, made for the dialog's client area and
// stretched to whatever that is.
inline constexpr Size kDialogBackground = {540, 453};
// Where the dialog writes on it: the user name, the balance, and the panel's texts, which
// wrap within a width.
inline constexpr Point kDialogUserName = {64, 77};
inline constexpr Point kDialogBalance = {88, 92};
inline constexpr Point kDialogPanelText = {22, 131};
inline constexpr int kDialogPanelWidth = 128;
// The tab control's place and the buttons' row, in pixels of that client area.
inline constexpr Rect kDialogTabs = {168, 49, 361, 366};
inline constexpr int kDialogButtonsTop = 420;

// The card types' pictures of the payment dialog's list, res\Bitmap<id>.bmp, on the
// palette of res\Data.bmp and transparent where they have the colour of their top-left
// pixel: VISA, MasterCard, American Express, JCB.
inline constexpr Size kCardTypePicture = {28, 17};
inline constexpr std::array<int, 4> kCardTypePictureIds = {145, 146, 147, 149};

}  // namespace cash::layout
