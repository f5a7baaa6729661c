/*
 * Builds the lobby's style sheet by filling marks in a template from a table of text colours, each
 * listed with the backgrounds it is drawn on. Translucent black panels enter that table as opaque
 * blends over the felt, worked out once on first use. The contrast arithmetic takes the same
 * "#rrggbb" strings, so a row's text and backgrounds can be passed to it as they stand.
 */
#include "lobby/app/LobbyStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace lobby {

namespace {

// The sheet's QFrame#card rule writes this alpha out again as rgba(0, 0, 0, 70), and the
// problem="false" news rule does so with 60. Change both places together, or the table lists
// backgrounds that are not the ones drawn.
constexpr int kCardShade = 70;  // the cards' black over the felt, out of 255
constexpr int kNewsShade = 60;

// Picks red, green or blue for at = 0, 1 or 2: in "#1d6b3a", at = 1 reads "6b", which is 107.
int Channel(std::string_view colour, int at) {
    // The length is tested first, so an empty string throws here before colour[0] is read.
    if (colour.size() != 7 || colour[0] != '#')
        throw std::invalid_argument("not a #rrggbb colour: " + std::string(colour));
    return std::stoi(std::string(colour.substr(static_cast<std::size_t>(1 + 2 * at), 2)), nullptr,
                     16);
}

// Each channel is scaled to 0..1 and its sRGB curve undone before weighting. The weights add up to
// 1, so black gives 0 and white gives 1.
double Luminance(std::string_view colour) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(Channel(colour, 0)) + 0.7152 * linear(Channel(colour, 1)) +
           0.0722 * linear(Channel(colour, 2));
}

}  // namespace

// The lighter colour goes on top, so the order of the arguments does not matter. White against
// black gives 1.05 / 0.05 = 21, and equal colours give 1.
double ContrastRatio(std::string_view a, std::string_view b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Scales each channel by the share of light the black lets through. "#1d6b3a" under alpha 70 keeps
// 185/255: 29, 107 and 58 become 21, 78 and 42, so "#154e2a".
std::string BlendBlack(std::string_view background, int alpha) {
    // Seven characters and the terminator: enough while alpha stays within 0..255, which keeps
    // each channel at two digits.
    char out[8];
    auto blend = [&](int at) {
        return static_cast<int>(std::lround(Channel(background, at) * (255 - alpha) / 255.0));
    };
    std::snprintf(out, sizeof out, "#%02x%02x%02x", blend(0), blend(1), blend(2));
    return out;
}

const std::vector<TextColours>& LobbyTextColours() {
    // The table holds string_views, so these blends must be static and built before it; plain
    // locals would leave its views dangling after the first call.
    static const std::string cardLight = BlendBlack(kFeltLight, kCardShade);
    static const std::string cardDark = BlendBlack(kFeltDark, kCardShade);
    static const std::string newsLight = BlendBlack(kFeltLight, kNewsShade);
    // Each name must match a mark in the sheet character for character. A mark without a row would
    // stay in the sheet as text, where Qt expects a colour.
    static const std::vector<TextColours> colours{
        {"QLabel", "#f3ead2", {kFeltLight, kFeltDark}},
        {"QLabel#heading", "#f4d98c", {kFeltLight, kFeltDark}},
        {"QLabel#player", "#d9e8dc", {kFeltLight, kFeltDark}},
        {"QLabel#balance", "#ffd966", {kFeltLight, kFeltDark}},
        {"QLabel#balanceCaption", "#cfe3d3", {kFeltLight, kFeltDark}},
        {"QLabel#offline", "#0b3a1d", {"#e8c15a"}},
        {"QLabel#gameTitle", "#f3ead2", {cardLight, cardDark}},
        {"QLabel#gameTitle[installed=\"false\"]", "#a9bfae", {cardLight, cardDark}},
        {"QLabel#blurb", "#b9d3bf", {cardLight, cardDark}},
        {"QLabel#blurb[installed=\"false\"]", "#a3b9a9", {cardLight, cardDark}},
        {"QPushButton", "#0b3a1d", {"#e8c15a", "#f5d47a", "#c9a23f"}},
        {"QPushButton:disabled", "#b3c7b8", {"#21492f"}},
        {"QPushButton#reset", "#f3ead2", {kFeltLight, kFeltDark}},
        {"QPushButton#history", "#f3ead2", {kFeltLight, kFeltDark}},
        {"QLabel#news[problem=\"true\"]", "#f3ead2", {"#7a1f1f"}},
        {"QLabel#news[problem=\"false\"]", "#f3ead2", {newsLight}},
    };
    return colours;
}

// The closing @ makes each mark match whole: "@QLabel@" is not found inside "@QLabel#heading@", so
// the rows can be replaced in any order.
QString LobbyStyleSheet() {
    // Descendants of the lobby's own widget only: a box or dialog the window owns is none.
    QString sheet = QStringLiteral(R"(
QMainWindow, QWidget#lobby {
    background: qradialgradient(cx:0.5, cy:0.35, radius:0.9, fx:0.5, fy:0.3,
                                stop:0 #1d6b3a, stop:1 #0b3a1d);
}
QWidget#lobby QLabel { color: @QLabel@; }
QWidget#lobby QLabel#heading {
    color: @QLabel#heading@; font-size: 34px; font-weight: bold; letter-spacing: 3px;
}
QWidget#lobby QLabel#player { color: @QLabel#player@; font-size: 16px; }
QWidget#lobby QLabel#balance { color: @QLabel#balance@; font-size: 46px; font-weight: bold; }
QWidget#lobby QLabel#balanceCaption { color: @QLabel#balanceCaption@; font-size: 13px; }
QWidget#lobby QLabel#offline {
    color: @QLabel#offline@; background: #e8c15a; border-radius: 11px;
    padding: 4px 14px; font-size: 13px; font-weight: bold;
}
QWidget#lobby QFrame#card {
    background: rgba(0, 0, 0, 70); border: 1px solid #2f8a52; border-radius: 14px;
}
QWidget#lobby QFrame#card[installed="false"] { border: 1px solid #2a4d36; }
QWidget#lobby QLabel#gameTitle { color: @QLabel#gameTitle@; font-size: 18px; font-weight: bold; }
QWidget#lobby QLabel#gameTitle[installed="false"] { color: @QLabel#gameTitle[installed="false"]@; }
QWidget#lobby QLabel#blurb { color: @QLabel#blurb@; font-size: 12px; }
QWidget#lobby QLabel#blurb[installed="false"] { color: @QLabel#blurb[installed="false"]@; }
QWidget#lobby QPushButton {
    color: @QPushButton@; background: #e8c15a; border: none; border-radius: 8px;
    padding: 8px 18px; font-size: 14px; font-weight: bold;
}
QWidget#lobby QPushButton:hover { background: #f5d47a; }
QWidget#lobby QPushButton:pressed { background: #c9a23f; }
QWidget#lobby QPushButton:disabled { color: @QPushButton:disabled@; background: #21492f; }
QWidget#lobby QPushButton#reset {
    color: @QPushButton#reset@; background: transparent; border: 1px solid #b9d3bf; font-weight: normal;
}
QWidget#lobby QPushButton#reset:hover { background: rgba(255, 255, 255, 30); }
QWidget#lobby QPushButton#history {
    color: @QPushButton#history@; background: transparent; border: 1px solid #b9d3bf;
    font-weight: normal;
}
QWidget#lobby QPushButton#history:hover { background: rgba(255, 255, 255, 30); }
QWidget#lobby QLabel#news { font-size: 13px; padding: 6px 10px; border-radius: 6px; }
QWidget#lobby QLabel#news[problem="true"] {
    color: @QLabel#news[problem="true"]@; background: #7a1f1f;
}
QWidget#lobby QLabel#news[problem="false"] {
    color: @QLabel#news[problem="false"]@; background: rgba(0, 0, 0, 60);
}
)");
    // Each text colour from its one place, the table its contrast is checked on.
    for (const TextColours& c : LobbyTextColours())
        sheet.replace(
            QString::fromLatin1("@") +
                QString::fromLatin1(c.what.data(), static_cast<qsizetype>(c.what.size())) +
                QString::fromLatin1("@"),
            QString::fromLatin1(c.text.data(), static_cast<qsizetype>(c.text.size())));
    return sheet;
}

}  // namespace lobby
