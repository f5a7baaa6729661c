// A Black Jack module session for the scenario tests: started on a seed, driven by the
// table's clicks and keys, and read back through its messages, boxes, sounds and picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bj/module/BjGame.h"
#include "bj/table/CardSprites.h"
#include "bj/table/TableLayout.h"
#include "gamekit/common/FormatV.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "tests/support/TableChecks.h"
#include "tools/shot/ShotSession.h"

namespace bjtest {

namespace layout = bj::layout;

// The screenshot runner's session with Black Jack's own view of the game.
class BjShot : public shot::Session {
  public:
    using shot::Session::Session;
    // The cast is unchecked: it holds only while the options start the Black Jack module, since
    // nothing here tests the real type of the game.
    bj::BjGame& game() { return static_cast<bj::BjGame&>(shot::Session::game()); }
    const bj::ClientRecord& record() { return game().record(); }
    bj::ClientState state() { return record().state; }
    // This declaration hides the base's version, which counts states as plain integers, so the
    // call inside names the base and converts the state first.
    bool WaitState(bj::ClientState state, int maxFrames = 3000) {
        return shot::Session::WaitState(static_cast<int>(state), maxFrames);
    }
};

// Points on the chip buttons that no neighbouring chip covers.
inline layout::Point ChipPoint(int dollars) {
    // An amount without its own case clicks the last point, so a mistyped 50 does not fail here
    // but bets whatever button lies there.
    switch (dollars) {
        case 1:
            return {24, 342};
        case 5:
            return {55, 365};
        case 25:
            return {85, 390};
        case 100:
            return {113, 410};
        default:
            return {145, 432};
    }
}

// One session plays in order: StartAndBet, Deal, the player's keys through `s`, then ToResult. The
// reading methods can be called between those steps, but the ones that look at the game or its
// graphics need a started session.
class BjSession {
  public:
    explicit BjSession(std::uint32_t seed, double balance = 1000.0, gk::MoneyOps* money = nullptr)
        : BjSession(Options(seed, balance, money)) {}
    explicit BjSession(const shot::SessionOptions& options)
        : s(std::make_unique<BjShot>(options)) {}

    // Static and separate from the constructor so that a test can change single fields, such as
    // the configuration bytes, before it builds the session from them.
    static shot::SessionOptions Options(std::uint32_t seed, double balance = 1000.0,
                                        gk::MoneyOps* money = nullptr) {
        shot::SessionOptions options;
        // The build has to define this macro as the path of the game's data.
        options.dataDir = CASINO_DATA_DIR;
        options.seed = seed;
        options.balance = balance;
        options.money = money;
        return options;
    }

    // Returns false when the start fails or the betting state is not reached. The chips are
    // clicked in the order given, so {25, 5} bets $30, and an empty list leaves the table open
    // with no bet. Whether a click was accepted is not checked.
    bool StartAndBet(std::initializer_list<int> chips) {
        if (!s->Start() || !s->WaitState(bj::ClientState::kBetting))
            return false;
        s->Frames(1);
        for (int dollars : chips) Chip(dollars);
        return true;
    }
    void Chip(int dollars) {
        const layout::Point p = ChipPoint(dollars);
        s->Click(p.x, p.y);
    }
    // The bet placed, dealt and animated: the player's first decision.
    bool Deal() {
        s->Key('d');
        // A round can end without a decision, so the result prompt counts as success too; check
        // state() to tell the two apart. The second wait begins only after the first has given up,
        // and each has its own frame limit.
        return s->WaitState(bj::ClientState::kPlayerTurn) ||
               s->WaitState(bj::ClientState::kWaitContinue);
    }
    // Presses nothing itself: the hand must already be finished, for instance by standing, or the
    // wait runs out and returns false.
    bool ToResult() { return s->WaitState(bj::ClientState::kWaitContinue); }

    std::vector<std::string> Requests() const { return testsupport::Requests(*s); }
    std::string Sent(const std::string& command) const { return testsupport::Sent(*s, command); }
    gk::TagList AnswerTo(const std::string& command) const {
        return testsupport::AnswerTo(*s, command);
    }
    std::vector<std::string> Waves() { return s->platform().audio().WavesHeard(); }
    int Heard(const std::string& wave) { return testsupport::Heard(*s, wave); }

    const gk::ModuleGraphics& Graphics() { return s->game().context().graphics; }
    // The transparent colour is read from a fixed pixel of the loaded sheet, so the checks follow
    // the sheet's own colours.
    int SpriteKey() {
        return Graphics().KeyAt(layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y);
    }
    // The position is on the table, while `sprite` is the corner of the picture in the sheet. The
    // large default for `columns` stands for no limit.
    bool ShowsSprite(int x, int y, layout::Point sprite, layout::Size size, int columns = 9999) {
        return testsupport::ShowsSprite(*s, Graphics(), SpriteKey(), x, y, sprite.x, sprite.y,
                                        size.width, size.height, columns);
    }
    bool ShowsCard(layout::Point at, const gk::Card& card, int columns = 9999) {
        return ShowsSprite(at.x, at.y, bj::CardSprite(card), layout::kCard, columns);
    }
    // The top chip of a stack, wherever its jitter put it.
    bool ShowsChipAt(layout::Point base, int chipsBelow, int sprite) {
        // Only the column is uncertain, by one pixel either way; each chip below raises the top
        // one by exactly kChipStep. `sprite` is an index into kChipSprites, where 4 is the $500
        // chip.
        for (int shift = -1; shift <= 1; ++shift)
            if (ShowsSprite(base.x + shift, base.y - layout::kChipStep * chipsBelow,
                            layout::kChipSprites[static_cast<std::size_t>(sprite)], layout::kChip))
                return true;
        return false;
    }
    bool AreaShows(int x0, int y0, int width, int height,
                   const std::function<void(gk::ScreenBuffer&)>& draw) {
        return testsupport::AreaShows(*s, Graphics(), x0, y0, width, height, draw);
    }
    // A text field (money, mode) shows exactly this text.
    bool FieldShows(const std::string& text, layout::Point at, layout::Size size) {
        return testsupport::FieldShows(*s, Graphics(), text, at.x, at.y, size.width, size.height);
    }
    bool MoneyShows(const std::string& text) {
        return FieldShows(text, layout::kMoneyField, layout::kMoneyFieldSize);
    }
    // A hand's label: the strip from the sheet, then the text, at the label's place.
    bool LabelShows(const std::string& text, layout::Point at) {
        // The strip reaches 4 pixels left of the text and 3 right of it. A text 20 wide at x 100
        // gives a width of 27, covering columns 96 to 122.
        const int width = Graphics().font.TextWidth(text) + 7;
        return AreaShows(at.x - 4, at.y - 1, width, layout::kLabelStripSize.height,
                         [&](gk::ScreenBuffer& b) {
                             b.DrawFixed(at.x - 4, at.y - 1, Graphics().data, layout::kLabelStrip.x,
                                         layout::kLabelStrip.y, width,
                                         layout::kLabelStripSize.height, gk::MakeKey(0));
                             // The strip was cut at `width` and so lost its right edge. Its first
                             // column is drawn again over the last one, column 122 in the example
                             // above. The text comes last because later drawing covers earlier.
                             b.DrawFixed(at.x - 4 + width - 1, at.y - 1, Graphics().data,
                                         layout::kLabelStrip.x, layout::kLabelStrip.y, 1,
                                         layout::kLabelStripSize.height, gk::MakeKey(0));
                             b.DrawText(text, at.x, at.y, Graphics().font, Graphics().font.Key());
                         });
    }
    bool ButtonEnabled(int id) { return s->game().context().buttons->Enabled(id); }

    std::unique_ptr<BjShot> s;
};

}  // namespace bjtest
