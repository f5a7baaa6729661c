// Where everything of the Caribbean Stud table lies: the sprites in the picture sheet, the
// buttons (pictures, places, hit areas) and the places on the table. The art generator
// paints the sheet and the hit map from these same numbers, so they cannot drift apart.
// Plain data only: no graphics types, so build-time tools can include it.
#pragma once

#include <array>

#include "gamekit/table/TablePlaces.h"

namespace cs::layout {

using Point = gk::TablePoint;
using Size = gk::TableSize;
using ButtonPlace = gk::ButtonPlace;
using gk::kNoPicture;

// The picture sheet res\Data.bmp: the table at (0, 0), sprites around and below it.
inline constexpr Size kSheet = {704, 984};
inline constexpr Size kTable = {640, 480};

inline constexpr Point kFontKeyPixel = {0, 481};
inline constexpr Point kSpriteKeyPixel = {389, 481};
inline constexpr std::array<int, 3> kFontRows = {481, 495, 509};
inline constexpr int kFontCell = 12;
inline constexpr int kFontHeight = 13;

// --- cards ---
inline constexpr Size kCard = {53, 73};
inline constexpr int kCardRowsTop = 548;
// Card number n (value column n mod 13 from the two, a row per suit number).
constexpr Point CardFace(int n) {
    return {53 * (n % 13), kCardRowsTop + 73 * (n / 13)};
}
inline constexpr std::array<Point, 2> kCardBack = {{{641, 173}, {641, 247}}};

// The flying card, by frame 0..9 and deck colour: three turning pictures, then the back.
struct FlyFrame {
    Point place;
    Size size;
};
inline constexpr int kFlyFrames = 10;
constexpr FlyFrame FlyingFrame(int frame, int colour) {
    const bool one = colour == 1;
    if (frame <= 1)
        return {one ? Point{344, 882} : Point{596, 841}, {83, 67}};
    if (frame <= 3)
        return {one ? Point{253, 882} : Point{504, 841}, {91, 87}};
    if (frame <= 5)
        return {one ? Point{176, 882} : Point{427, 840}, {77, 89}};
    return {kCardBack[one ? 1 : 0], kCard};
}
// How far each turning picture leans (degrees), for the painter.
inline constexpr std::array<double, 3> kFlyLean = {62.0, 38.0, 16.0};

// --- chips ---
inline constexpr Size kChip = {32, 24};
inline constexpr int kChipStep = 4;
// $1, $5, $25, $100, $500, then the half dollar.
inline constexpr std::array<int, 6> kChipValuesCents = {100, 500, 2500, 10000, 50000, 50};
inline constexpr std::array<Point, 6> kChipSprites = {
    {{389, 481}, {423, 481}, {457, 481}, {491, 481}, {525, 481}, {355, 523}}};
// A stack of this many chips or more is shown as the "You win" panel.
inline constexpr int kMaxStackChips = 15;
inline constexpr int kJitterPositions = 20;

// --- the "You win" panel and its text plate ---
inline constexpr Point kWinPanel = {0, 882};
inline constexpr Size kWinPanelSize = {117, 101};
inline constexpr Point kTextPlate = {183, 523};
inline constexpr Size kTextPlateSize = {172, 15};  // cut to the text when drawn

// The hit map res\BtnData.bmp: one byte per 2 x 2 table pixels, the button id.
inline constexpr Size kHitMap = {320, 240};

enum ButtonId : int {
    kStatusBar = 1,
    kOptions = 2,
    kHelp = 3,
    kBet1 = 4,
    kBet5 = 5,
    kBet25 = 6,
    kBet100 = 7,
    kBet500 = 8,
    kDeal = 9,
    kSurrender = 10,
    kBet = 11,
    kAnteSpot = 12,
    kExit = 13,
    kNewGame = 14,
    kButtonCount = 15,  // ids 0..14, 0 is "no button"
};

inline constexpr Point kStatusBarPlace = {6, 467};
inline constexpr Size kStatusBarSize = {580, 13};

// --- places on the table ---
inline constexpr Point kShoe = {37, 25};
inline constexpr std::array<Point, 10> kCardPlaces = {{{350, 260},
                                                       {370, 250},
                                                       {390, 240},
                                                       {410, 230},
                                                       {430, 220},
                                                       {180, 60},
                                                       {240, 60},
                                                       {300, 60},
                                                       {360, 60},
                                                       {420, 60}}};
inline constexpr Point kAnteBase = {304, 236};
inline constexpr Point kAnteWinBase = {260, 236};
inline constexpr Point kBetBase = {304, 320};
inline constexpr Point kBetWinBase = {260, 320};
inline constexpr Point kWinPanelPlace = {169, 278};
inline constexpr Point kTextPlatePlace = {175, 369};
inline constexpr Point kWinTextPlace = {179, 370};
inline constexpr Point kMoneyField = {18, 434};
inline constexpr Size kMoneyFieldSize = {80, 13};
inline constexpr Point kModeField = {590, 467};
inline constexpr int kModeFieldWidth = 50;
// Where collected cards and leaving stacks go.
inline constexpr Point kDiscard = {160, 0};
inline constexpr Point kPlayerTray = {70, 400};
inline constexpr Point kDealerSide = {200, -100};

// The circles printed round the two stacks; the ante's is the ante spot's hit area.
inline constexpr Point kAnteCircleCentre = {kAnteBase.x + 16, kAnteBase.y + 8};
inline constexpr Point kBetCircleCentre = {kBetBase.x + 16, kBetBase.y + 8};
inline constexpr Size kCircleRadii = {40, 28};

inline constexpr std::array<ButtonPlace, 14> kButtons = {{
    {kStatusBar, "Info bar", 1, kStatusBarPlace, kNoPicture, kNoPicture, kStatusBarSize, true, 0},
    {kOptions, "Options", 2, {560, 399}, kNoPicture, {663, 499}, {35, 43}, true, 0},
    {kHelp, "Help", 2, {522, 401}, kNoPicture, {626, 499}, {35, 43}, true, 0},
    {kBet1, "Bet $1", 2, {6, 346}, {389, 481}, {389, 481}, kChip, false, 0},
    {kBet5, "Bet $5", 2, {34, 366}, {423, 481}, {423, 481}, kChip, false, 0},
    {kBet25, "Bet $25", 2, {62, 386}, {457, 481}, {457, 481}, kChip, false, 0},
    {kBet100, "Bet $100", 2, {90, 406}, {491, 481}, {491, 481}, kChip, false, 0},
    {kBet500, "Bet $500", 2, {119, 427}, {525, 481}, {525, 481}, kChip, false, 0},
    {kDeal, "Deal", 0, {199, 413}, {641, 1}, {641, 44}, {53, 42}, false, 0},
    {kSurrender, "Surrender", 0, {267, 413}, {214, 840}, {321, 840}, {106, 42}, false, 0},
    {kBet, "Bet", 0, {387, 413}, {641, 87}, {641, 130}, {53, 42}, false, 0},
    {kAnteSpot,
     nullptr,
     1,
     {kAnteCircleCentre.x - kCircleRadii.width, kAnteCircleCentre.y - kCircleRadii.height},
     kNoPicture,
     kNoPicture,
     {2 * kCircleRadii.width, 2 * kCircleRadii.height},
     false,
     0},
    {kExit, "Exit", 2, {596, 400}, kNoPicture, {588, 499}, {35, 43}, true, 0},
    {kNewGame,
     "Start a new game",
     0,
     {267, 413},
     {0, 840},
     {107, 840},
     {106, 42},
     false,
     kSurrender},
}};

// The labels printed on the game buttons' pictures.
constexpr const char* ButtonCaption(int id) {
    switch (id) {
        case kDeal:
            return "Deal";
        case kSurrender:
            return "Surrender";
        case kBet:
            return "Bet";
        case kNewGame:
            return "New game";
        default:
            return nullptr;
    }
}

}  // namespace cs::layout
