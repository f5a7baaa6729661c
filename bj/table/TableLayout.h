// Where everything of the Black Jack table lies: the sprites in the picture sheet, the
// buttons (pictures, places, hit areas) and the places on the table. The art generator
// paints the sheet and the hit map from these same numbers, so they cannot drift apart.
// Plain data only: no graphics types, so build-time tools can include it.
#pragma once

#include <array>

namespace bj::layout {

struct Point {
    int x;
    int y;
};

struct Size {
    int width;
    int height;
};

// The picture sheet res\Data.bmp: the table at (0, 0), sprites around it.
inline constexpr Size kSheet = {704, 884};
inline constexpr Size kTable = {640, 480};

inline constexpr Point kFontKeyPixel = {0, 481};
inline constexpr Point kSpriteKeyPixel = {389, 481};
inline constexpr std::array<int, 3> kFontRows = {481, 495, 509};
inline constexpr int kFontCell = 12;
inline constexpr int kFontHeight = 13;

inline constexpr Size kChip = {32, 24};
// $1, $5, $25, $100, $500, then the half dollar.
inline constexpr std::array<int, 6> kChipValuesCents = {100, 500, 2500, 10000, 50000, 50};
inline constexpr std::array<Point, 6> kChipSprites = {
    {{389, 481}, {423, 481}, {457, 481}, {491, 481}, {525, 481}, {355, 523}}};

inline constexpr Point kLabelStrip = {183, 523};
inline constexpr Size kLabelStripSize = {172, 15};

inline constexpr int kMarkerFrames = 8;
inline constexpr Size kMarker = {19, 19};
constexpr Point MarkerFrame(int f) {
    return {1 + 23 * f, 525};
}

inline constexpr Size kCard = {53, 73};
inline constexpr Point kCardBack = {640, 420};
// The sheet's card rows from the top: spades, hearts, clubs, diamonds (CardSprites.h
// finds a card's row by its suit).
inline constexpr std::array<int, 4> kCardRows = {548, 621, 694, 767};
// The face in sheet row r (0..3) of value v (1 ace .. 13 king).
constexpr Point CardFace(int row, int value) {
    return {53 * (value - 1), kCardRows[static_cast<unsigned>(row)]};
}

// The hit map res\BtnData.bmp: one byte per 2 x 2 table pixels, the button id.
inline constexpr Size kHitMap = {320, 240};

// Button ids.
enum ButtonId : int {
    kStatusBar = 1,
    kOptions = 2,
    kHelp = 3,
    kBet1 = 4,
    kBet5 = 5,
    kBet25 = 6,
    kBet100 = 7,
    kBet500 = 8,
    kSplit = 9,
    kDouble = 10,
    kStand = 11,
    kHit = 12,
    kDeal = 13,
    kBetAgain = 14,
    kExit = 15,
    kNewGame = 16,
    kButtonCount = 17,  // ids 0..16, 0 is "no button"
};

inline constexpr Point kNoPicture = {-1, -1};

struct ButtonPlace {
    int id;
    const char* hint;
    int kind;  // 0 opaque picture, 1 area only, 2 keyed picture
    Point place;
    Point enabledPicture;  // kNoPicture: the table background shows it
    Point pressedPicture;
    Size size;
    bool enabledAtStart;
    int sharesPlaceOf;  // while enabled, that id's hit area means this button
};

// Areas of the buttons without pictures.
inline constexpr Point kStatusBarPlace = {6, 467};
inline constexpr Size kStatusBarSize = {580, 13};
// "Bet old sum again / Take away top chip": the betting circle of stake 1.
inline constexpr Point kBetCircleCentre = {318, 318};
inline constexpr Size kBetCircleRadii = {44, 30};

inline constexpr std::array<ButtonPlace, 16> kButtons = {{
    {kStatusBar, "Status bar", 1, kStatusBarPlace, kNoPicture, kNoPicture, kStatusBarSize, true, 0},
    {kOptions, "Options", 2, {560, 399}, kNoPicture, {663, 499}, {35, 43}, true, 0},
    {kHelp, "Help", 2, {522, 401}, kNoPicture, {626, 499}, {35, 43}, true, 0},
    {kBet1, "Bet $1", 2, {16, 338}, {389, 481}, {389, 481}, kChip, false, 0},
    {kBet5, "Bet $5", 2, {43, 357}, {423, 481}, {423, 481}, kChip, false, 0},
    {kBet25, "Bet $25", 2, {72, 378}, {457, 481}, {457, 481}, kChip, false, 0},
    {kBet100, "Bet $100", 2, {100, 398}, {491, 481}, {491, 481}, kChip, false, 0},
    {kBet500, "Bet $500", 2, {128, 418}, {525, 481}, {525, 481}, kChip, false, 0},
    {kSplit, "Split", 0, {195, 404}, {640, 0}, {640, 210}, {53, 42}, false, 0},
    {kDouble, "Double", 0, {257, 404}, {640, 42}, {640, 252}, {53, 42}, false, 0},
    {kStand, "Stand", 0, {319, 404}, {640, 84}, {640, 294}, {53, 42}, false, 0},
    {kHit, "Hit", 0, {381, 404}, {640, 126}, {640, 336}, {53, 42}, false, 0},
    {kDeal, "Deal", 0, {443, 404}, {640, 168}, {640, 378}, {53, 42}, false, 0},
    {kBetAgain,
     "Bet old sum again / Take away top chip",
     1,
     {kBetCircleCentre.x - kBetCircleRadii.width, kBetCircleCentre.y - kBetCircleRadii.height},
     kNoPicture,
     kNoPicture,
     {2 * kBetCircleRadii.width, 2 * kBetCircleRadii.height},
     false,
     0},
    {kExit, "Exit", 2, {596, 400}, kNoPicture, {588, 499}, {35, 43}, true, 0},
    {kNewGame, "Start a new game", 0, {195, 404}, {0, 840}, {54, 840}, {53, 42}, false, kSplit},
}};

// The labels printed on the game buttons' pictures.
constexpr const char* ButtonCaption(int id) {
    switch (id) {
        case kSplit:
            return "Split";
        case kDouble:
            return "Double";
        case kStand:
            return "Stand";
        case kHit:
            return "Hit";
        case kDeal:
            return "Deal";
        case kNewGame:
            return "New game";
        default:
            return nullptr;
    }
}

// Places on the table.
inline constexpr Point kShoe = {505, 0};
inline constexpr Point kDiscard = {35, 30};
inline constexpr Point kHoleCard = {280, 40};
inline constexpr Point kMoneyField = {18, 434};
inline constexpr Size kMoneyFieldSize = {80, 13};
inline constexpr Point kModeField = {590, 467};
inline constexpr int kModeFieldWidth = 50;

constexpr Point SingleHandCard(int k) {
    return {337 + 12 * k, 222 - 8 * k};
}
constexpr Point SplitHand1Card(int k) {
    return {432 + 12 * k, 232 - 8 * k};
}
constexpr Point SplitHand2Card(int k) {
    return {142 + 12 * k, 232 - 8 * k};
}
constexpr Point DealerCard(int k) {
    return {265 + 15 * k, 40};
}
inline constexpr int kLabelOffsetX = 61;
inline constexpr Point kDealerLabelAfterHole = {341, 40};

// Chip stack bases, without and with a split.
struct StackBases {
    Point stake1, double1, insurance1, stake2, double2, insurance2;
};
inline constexpr StackBases kStacksNoSplit = {{302, 308}, {260, 308}, {270, 225},
                                              {-1, -1},   {-1, -1},   {-1, -1}};
inline constexpr StackBases kStacksSplit = {{339, 308}, {379, 308}, {445, 170},
                                            {263, 308}, {223, 308}, {150, 170}};
inline constexpr int kWinningsBelow = 30;
inline constexpr Point kDealerSide = {165, -84};  // a chip cell's position
inline constexpr Point kPlayerTray = {70, 336};   // a chip cell's position
inline constexpr int kChipStep = 4;

inline constexpr Point kMarkerHand1 = {453, 326};
inline constexpr Point kMarkerHand2 = {163, 326};

}  // namespace bj::layout
