// A Caribbean Stud module session for the scenario tests: started on a seed or on scripted
// answers, driven by the table's clicks and keys, and read back through its messages,
// boxes, sounds and picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cs/module/CsGame.h"
#include "cs/table/TableLayout.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TableChecks.h"
#include "tools/shot/ShotSession.h"

namespace cstest {

namespace layout = cs::layout;
using cs::ClientState;

// Lets a scenario test speak of chips, cards and client states instead of pixels and numbers.
// CsShot gives typed access to the running game and its record; CsSession owns one and builds its
// options from a seed or a list of scripted answers. A test calls StartToAnte, acts through the
// chip helpers or direct clicks on the points below, and reads the outcome from the requests,
// sounds, boxes, record or picture. The picture checks compare the screen with sprites at the
// layout's own places.
class CsShot : public shot::Session {
  public:
    using shot::Session::Session;
    // The cast is unchecked: the session must have been created with the game "CS", as Options
    // does.
    cs::CsGame& game() { return static_cast<cs::CsGame&>(shot::Session::game()); }
    const cs::CSClientState& record() { return game().record(); }
    ClientState state() { return record().state; }
    bool WaitState(ClientState state, int maxFrames = 3000) {
        return shot::Session::WaitState(static_cast<int>(state), maxFrames);
    }
};

// Points on the chip buttons that no neighbouring chip covers.
inline layout::Point ChipPoint(int dollars) {
    // An amount other than 1, 5, 25 or 100 gets the last chip's point and is not reported as a
    // mistake.
    switch (dollars) {
        case 1:
            return {14, 352};
        case 5:
            return {44, 372};
        case 25:
            return {72, 392};
        case 100:
            return {100, 412};
        default:
            return {135, 440};
    }
}
inline constexpr layout::Point kAnteSpot = {layout::kAnteCircleCentre.x - 25,
                                            layout::kAnteCircleCentre.y};
inline constexpr layout::Point kDealButton = {225, 434};
inline constexpr layout::Point kSurrenderButton = {320, 434};
inline constexpr layout::Point kBetButton = {413, 434};
inline constexpr layout::Point kEmptyFelt = {450, 380};

// The game's own options file: voice samples, new-game button.
inline std::vector<std::uint8_t> GameCfg(bool newGameButton) {
    // Only the third byte depends on the argument: 1 with the button, 0 without.
    return {1, 0, static_cast<std::uint8_t>(newGameButton ? 1 : 0), 0};
}

class CsSession {
  public:
    explicit CsSession(std::uint32_t seed, double balance = 1000.0)
        : CsSession(Options(seed, balance)) {}
    explicit CsSession(const shot::SessionOptions& options)
        : s(std::make_unique<CsShot>(options)) {}

    static shot::SessionOptions Options(std::uint32_t seed, double balance = 1000.0) {
        shot::SessionOptions options;
        options.game = "CS";
        options.dataDir = CASINO_DATA_DIR;
        options.seed = seed;
        options.balance = balance;
        return options;
    }
    // A session whose server answers with these texts, one a request.
    static shot::SessionOptions Scripted(std::deque<std::string> answers) {
        shot::SessionOptions options = Options(1);
        // The lambda is not mutable, so the captured answers are copied, not moved, into the
        // server; each server it creates starts with the full list.
        options.server = [answers = std::move(answers)](std::string_view, gk::ServerEnv&) {
            return std::make_unique<testsupport::ScriptedServer>("CS", answers);
        };
        return options;
    }

    bool StartToAnte() {
        if (!s->Start() || !s->WaitState(ClientState::kAntePhase))
            return false;
        // One more frame runs once the ante phase is reached, before the test gets control.
        s->Frames(1);
        return true;
    }
    void Chip(int dollars) {
        const layout::Point p = ChipPoint(dollars);
        s->Click(p.x, p.y);
    }
    void RemoveChip(int dollars) {
        const layout::Point p = ChipPoint(dollars);
        s->RightClick(p.x, p.y);
    }
    // Taken from the client's record, not from the picture; MoneyShows and the chip checks cover
    // what is drawn.
    double Ante() { return s->record().ante; }

    std::vector<std::string> Requests() const { return testsupport::Requests(*s); }
    std::string Sent(const std::string& command) const { return testsupport::Sent(*s, command); }
    int Heard(const std::string& wave) { return testsupport::Heard(*s, wave); }
    const std::vector<plat::MessageBoxRecord>& Boxes() { return s->platform().MessageBoxes(); }

    const gk::ModuleGraphics& Graphics() { return s->game().context().graphics; }
    int SpriteKey() {
        return Graphics().KeyAt(layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y);
    }
    // The default of 9999 columns is wider than any sprite and so serves as no limit.
    bool ShowsSprite(int x, int y, layout::Point sprite, layout::Size size, int columns = 9999) {
        return testsupport::ShowsSprite(*s, Graphics(), SpriteKey(), x, y, sprite.x, sprite.y,
                                        size.width, size.height, columns);
    }
    // The card at its place; the player's fanned cards show their left 20 columns only.
    bool ShowsCard(int place, int card) {
        const layout::Point at = layout::kCardPlaces[static_cast<std::size_t>(place)];
        // Places 0 to 3 are each partly covered by the next card, so only their left strip can be
        // compared; from place 4 on the whole card is.
        const int columns = place < 4 ? 20 : 9999;
        return ShowsSprite(at.x, at.y, layout::CardFace(card), layout::kCard, columns);
    }
    bool ShowsBack(int place, int colour = 0) {
        // Compares the whole card at every place, unlike ShowsCard, so a back partly covered by
        // another card would not match.
        const layout::Point at = layout::kCardPlaces[static_cast<std::size_t>(place)];
        return ShowsSprite(at.x, at.y, layout::kCardBack[static_cast<std::size_t>(colour)],
                           layout::kCard);
    }
    // The top chip of a stack, wherever its jitter put it.
    bool ShowsChipAt(layout::Point base, int chipsBelow, int sprite) {
        // Tries one pixel left, none and one right. Each chip below raises the expected place by
        // one step, so with two below it the chip is sought two steps above the base.
        for (int shift = -1; shift <= 1; ++shift)
            if (ShowsSprite(base.x + shift, base.y - layout::kChipStep * chipsBelow,
                            layout::kChipSprites[static_cast<std::size_t>(sprite)], layout::kChip))
                return true;
        return false;
    }
    bool AreaShows(int x0, int y0, int width, int height,
                   const std::function<void(gk::ScreenBuffer&)>& draw = {}) {
        return testsupport::AreaShows(*s, Graphics(), x0, y0, width, height, draw);
    }
    bool MoneyShows(const std::string& text) {
        return testsupport::FieldShows(*s, Graphics(), text, layout::kMoneyField.x,
                                       layout::kMoneyField.y, layout::kMoneyFieldSize.width,
                                       layout::kMoneyFieldSize.height);
    }
    // The table shows nothing over a stack's place.
    bool StackPlaceEmpty(layout::Point base) {
        // The extra pixel on each side allows for the chips' sideways jitter, and the area runs
        // from 60 pixels above the base to the bottom edge of the lowest chip. Anything higher
        // than that is not checked.
        return AreaShows(base.x - 1, base.y - 60, layout::kChip.width + 2,
                         60 + layout::kChip.height);
    }
    bool ButtonEnabled(int id) { return s->game().context().buttons->Enabled(id); }

    std::unique_ptr<CsShot> s;
};

}  // namespace cstest
