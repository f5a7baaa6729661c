// Where everything of the Video Poker machine lies: the sprites in the picture sheet, the
// buttons (pictures, places, hit areas) and the places on the table. The art generator
// paints the sheet and the hit map from these same numbers, so they cannot drift apart.
// Plain data only: no graphics types, so build-time tools can include it.
#pragma once

#include <array>

#include "gamekit/table/SheetLayout.h"

namespace vp::layout {

using gk::sheet::Point, gk::sheet::Rect, gk::sheet::Size;

// The picture sheet res\Data.bmp: the machine at (0, 0), sprites around it.
inline constexpr Size kSheet = {704, 980};
inline constexpr Size kTable = {640, 480};

using gk::sheet::kFontCell, gk::sheet::kFontHeight, gk::sheet::kFontKeyPixel, gk::sheet::kFontRows;
// A corner no sprite covers: the sprite key.
inline constexpr Point kSpriteKeyPixel = {703, 0};

// Cards.
using gk::sheet::CardFace, gk::sheet::kCard, gk::sheet::kCardRows;
inline constexpr Point kCardBack = {640, 325};
inline constexpr int kCardPlaces = 5;
constexpr Point CardPlace(int i) {
    return {156 + 68 * i, 267};
}

inline constexpr Point kHeldMarkerSprite = {99, 525};
inline constexpr Size kHeldMarker = {44, 15};
constexpr Point HeldMarkerPlace(int i) {
    return {160 + 68 * i, 296};
}

// The coin that drops into the slot.
inline constexpr Point kCoinSprite = {642, 514};
inline constexpr Size kCoin = {32, 32};
inline constexpr Rect kCoinSlotArea = {130, 36, 90, 90};
inline constexpr int kCoinSlotClipY = 74;  // the coin shows only above the slot
inline constexpr int kCoinInFrames = 18;
inline constexpr std::array<Point, kCoinInFrames> kCoinInPath = {{{0, 1},
                                                                  {2, 1},
                                                                  {4, 1},
                                                                  {6, 2},
                                                                  {8, 2},
                                                                  {10, 3},
                                                                  {12, 4},
                                                                  {14, 5},
                                                                  {16, 6},
                                                                  {18, 8},
                                                                  {20, 11},
                                                                  {22, 15},
                                                                  {24, 19},
                                                                  {26, 25},
                                                                  {28, 32},
                                                                  {30, 40},
                                                                  {32, 49},
                                                                  {34, 59}}};

// The coin tray and the eight pictures of coins falling into it.
inline constexpr int kPayoutFrames = 8;
inline constexpr Size kPayout = {43, 43};
constexpr Point PayoutSprite(int frame) {
    return {43 * frame, 840};
}
inline constexpr Point kCoinTray = {299, 419};

// The pay-table board: its elements relative to its origin; each lit image lies in the
// sheet at the element's rectangle moved by kBoardLitOffset.
inline constexpr Point kBoardOrigin = {157, 121};
inline constexpr Size kBoard = {326, 135};
inline constexpr Point kBoardLitOffset = {361, 843};
inline constexpr std::array<Rect, 5> kBoardColumns = {{{110, 0, 42, 135},
                                                       {153, 0, 42, 135},
                                                       {197, 0, 41, 135},
                                                       {240, 0, 40, 135},
                                                       {282, 0, 44, 135}}};
// Hand codes 1..9 (index code − 1).
inline constexpr std::array<Rect, 9> kBoardRows = {{{0, 117, 109, 17},
                                                    {0, 104, 109, 17},
                                                    {0, 92, 109, 14},
                                                    {0, 75, 109, 17},
                                                    {0, 60, 109, 17},
                                                    {0, 45, 109, 17},
                                                    {0, 34, 109, 14},
                                                    {0, 19, 109, 15},
                                                    {0, 3, 109, 17}}};
inline constexpr std::array<const char*, 9> kHandNames = {
    "JACKS OR BETTER", "TWO PAIR",       "THREE OF A KIND", "STRAIGHT",   "FLUSH",
    "FULL HOUSE",      "FOUR OF A KIND", "STRAIGHT FLUSH",  "ROYAL FLUSH"};

// The money windows, in dollars.
inline constexpr Size kMoneyWindow = {80, 13};
inline constexpr Point kMoneyOutside = {12, 440};
inline constexpr Point kWonWindow = {192, 348};
inline constexpr Point kCreditsWindow = {325, 348};
inline constexpr Point kBetWindow = {456, 348};

inline constexpr Point kStatusBarPlace = {6, 467};
inline constexpr Size kStatusBarSize = {466, 13};
inline constexpr Point kModeField = {590, 467};
inline constexpr int kModeFieldWidth = 50;

// The coin-value selector: $0.25, $1, $5.
inline constexpr std::array<double, 3> kCoinValues = {0.25, 1.0, 5.0};
inline constexpr Size kCoinValueSize = {53, 53};
inline constexpr std::array<Point, 3> kCoinValuePlaces = {{{576, 8}, {576, 62}, {576, 118}}};
inline constexpr std::array<Point, 3> kCoinValueSelected = {{{110, 884}, {55, 884}, {0, 884}}};

// The hit map res\BtnData.bmp: one byte per 2 x 2 table pixels, the button id.
inline constexpr Size kHitMap = {320, 240};

enum ButtonId : int {
    kStatusBar = 1,
    kHelp = 2,
    kOptions = 3,
    kInsert1 = 4,
    kInsert5 = 5,
    kInsert25 = 6,
    kInsert100 = 7,
    kInsert500 = 8,
    kCashOut = 9,
    kBetOne = 10,
    kDeal = 11,
    kBetMax = 12,
    kHold1 = 13,
    kHold5 = 17,
    kCoinQuarter = 18,
    kCoinDollar = 19,
    kCoinFive = 20,
    kExit = 22,
    kButtonCount = 23,  // ids 0..22; 0 is "no button", 21 is not used
};

inline constexpr Point kNoPicture = {-1, -1};

enum Kind : int { kOpaque = 0, kNone = 1, kKeyed = 2 };

struct ButtonPlace {
    int id;
    const char* hint;
    char key;  // the typed character that presses it, 0 for none
    int kind;
    Point place;
    Point enabledPicture;  // kNoPicture: the machine's background shows it
    Point pressedPicture;
    Size size;
    bool enabledAtStart;
};

inline constexpr Size kRoundButton = {35, 43};
inline constexpr Size kInsertButton = {32, 24};
inline constexpr Size kGameButton = {53, 42};
inline constexpr Size kBetMaxButton = {53, 52};
inline constexpr Size kHoldButton = {47, 22};
inline constexpr Point kHoldLit = {49, 523};
inline constexpr Point kHoldPressed = {0, 523};
inline constexpr std::array<int, 5> kHoldButtonX = {155, 225, 295, 366, 435};
inline constexpr int kHoldButtonY = 371;
// A hold button's id covers its card too: a click there is a click on the card.
inline constexpr int kHoldAreaTop = 267;

// The dollars an Insert button puts in.
inline constexpr std::array<int, 5> kInsertDollars = {1, 5, 25, 100, 500};

inline constexpr std::array<ButtonPlace, 21> kButtons = {{
    {kStatusBar, "Status bar", 0, kNone, kStatusBarPlace, kNoPicture, kNoPicture, kStatusBarSize,
     true},
    {kHelp, "Help", 0, kKeyed, {600, 356}, kNoPicture, {561, 487}, kRoundButton, true},
    {kOptions, "Options", 0, kKeyed, {564, 407}, kNoPicture, {598, 487}, kRoundButton, true},
    {kInsert1, "Insert $1", 0, kKeyed, {9, 265}, {389, 481}, {389, 481}, kInsertButton, true},
    {kInsert5, "Insert $5", 0, kKeyed, {18, 296}, {423, 481}, {423, 481}, kInsertButton, true},
    {kInsert25, "Insert $25", 0, kKeyed, {28, 325}, {457, 481}, {457, 481}, kInsertButton, true},
    {kInsert100, "Insert $100", 0, kKeyed, {37, 356}, {491, 481}, {491, 481}, kInsertButton, true},
    {kInsert500, "Insert $500", 0, kKeyed, {49, 387}, {525, 481}, {525, 481}, kInsertButton, true},
    {kCashOut, "Cash out", 'c', kOpaque, {127, 414}, {640, 0}, {640, 126}, kGameButton, false},
    {kBetOne, "Bet 1 coin", 'b', kOpaque, {189, 414}, {640, 42}, {640, 168}, kGameButton, false},
    {kDeal, "Deal", 'd', kOpaque, {398, 414}, {640, 84}, {640, 210}, kGameButton, false},
    {kBetMax,
     "Bet max coins",
     'm',
     kKeyed,
     {458, 408},
     {640, 398},
     {640, 451},
     kBetMaxButton,
     false},
    {13, "Hold card 1", '1', kOpaque, {155, 371}, kHoldLit, kHoldPressed, kHoldButton, false},
    {14, "Hold card 2", '2', kOpaque, {225, 371}, kHoldLit, kHoldPressed, kHoldButton, false},
    {15, "Hold card 3", '3', kOpaque, {295, 371}, kHoldLit, kHoldPressed, kHoldButton, false},
    {16, "Hold card 4", '4', kOpaque, {366, 371}, kHoldLit, kHoldPressed, kHoldButton, false},
    {17, "Hold card 5", '5', kOpaque, {435, 371}, kHoldLit, kHoldPressed, kHoldButton, false},
    {kCoinQuarter, "Set the coin value to $0.25", 0, kNone, kCoinValuePlaces[0], kNoPicture,
     kNoPicture, kCoinValueSize, false},
    {kCoinDollar, "Set the coin value to $1", 0, kNone, kCoinValuePlaces[1], kNoPicture, kNoPicture,
     kCoinValueSize, false},
    {kCoinFive, "Set the coin value to $5", 0, kNone, kCoinValuePlaces[2], kNoPicture, kNoPicture,
     kCoinValueSize, false},
    {kExit, "Exit", 0, kKeyed, {600, 408}, kNoPicture, {167, 886}, kRoundButton, true},
}};

// The captions printed on the game buttons' pictures.
constexpr const char* ButtonCaption(int id) {
    switch (id) {
        case kCashOut:
            return "Cash out";
        case kBetOne:
            return "Bet 1";
        case kDeal:
            return "Deal";
        case kBetMax:
            return "Bet max";
        default:
            return id >= kHold1 && id <= kHold5 ? "HOLD" : nullptr;
    }
}

}  // namespace vp::layout
