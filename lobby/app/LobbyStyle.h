// The lobby's look: a dark-green felt with gold lettering. Every rule is scoped to the
// lobby's own widgets, so its boxes and dialogs keep the desktop's readable look; each text
// colour is listed with the backgrounds it is drawn on, so its contrast can be checked.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

namespace lobby {

struct TextColours {
    std::string_view what;                      // the widgets, as the sheet selects them
    std::string_view text;                      // "#rrggbb"
    std::vector<std::string_view> backgrounds;  // "#rrggbb", each it may be drawn on
};

// The felt's gradient, from its light centre to its dark edge.
inline constexpr std::string_view kFeltLight = "#1d6b3a";
inline constexpr std::string_view kFeltDark = "#0b3a1d";

const std::vector<TextColours>& LobbyTextColours();
QString LobbyStyleSheet();

// WCAG's contrast ratio of two "#rrggbb" colours (1 to 21); an opaque blend of a
// translucent black over a background.
double ContrastRatio(std::string_view a, std::string_view b);
std::string BlendBlack(std::string_view background, int alpha);

}  // namespace lobby
