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
#include "tools/shot/ShotSession.h"

namespace bjtest {

namespace layout = bj::layout;

// The screenshot runner's session with Black Jack's own view of the game.
class BjShot : public shot::Session {
  public:
    using shot::Session::Session;
    bj::BjGame& game() { return static_cast<bj::BjGame&>(shot::Session::game()); }
    const bj::ClientRecord& record() { return game().record(); }
    bj::ClientState state() { return record().state; }
    bool WaitState(bj::ClientState state, int maxFrames = 3000) {
        return shot::Session::WaitState(static_cast<int>(state), maxFrames);
    }
};

// Points on the chip buttons that no neighbouring chip covers.
inline layout::Point ChipPoint(int dollars) {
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

class BjSession {
  public:
    explicit BjSession(std::uint32_t seed, double balance = 1000.0, gk::MoneyOps* money = nullptr)
        : BjSession(Options(seed, balance, money)) {}
    explicit BjSession(const shot::SessionOptions& options)
        : s(std::make_unique<BjShot>(options)) {}

    static shot::SessionOptions Options(std::uint32_t seed, double balance = 1000.0,
                                        gk::MoneyOps* money = nullptr) {
        shot::SessionOptions options;
        options.dataDir = CASINO_DATA_DIR;
        options.seed = seed;
        options.balance = balance;
        options.money = money;
        return options;
    }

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
        return s->WaitState(bj::ClientState::kPlayerTurn) ||
               s->WaitState(bj::ClientState::kWaitContinue);
    }
    bool ToResult() { return s->WaitState(bj::ClientState::kWaitContinue); }

    // The commands the module sent, in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const shot::Relayed& r : s->relayed())
            if (r.kind == 1)
                out.push_back(shot::CommandOf(r.text));
        return out;
    }
    // The last request of that command as it was sent ("" when none was).
    std::string Sent(const std::string& command) const {
        std::string text;
        for (const shot::Relayed& r : s->relayed())
            if (r.kind == 1 && shot::CommandOf(r.text) == command)
                text = r.text;
        return text;
    }
    // The last answer to the named command, decoded.
    gk::TagList AnswerTo(const std::string& command) const {
        gk::TagList list;
        for (const shot::Relayed& r : s->relayed())
            if (r.kind == 2 && shot::CommandOf(r.text) == command + "ANSWER") {
                list = gk::TagList();
                list.Decode(r.text);
            }
        return list;
    }
    std::vector<std::string> Waves() { return s->platform().audio().WavesHeard(); }
    int Heard(const std::string& wave) {
        const auto w = Waves();
        return static_cast<int>(std::count(w.begin(), w.end(), wave));
    }

    const gk::ModuleGraphics& Graphics() { return s->game().context().graphics; }
    int SpriteKey() {
        return Graphics().KeyAt(layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y);
    }

    // Whether the picture shows the sheet's sprite at (x, y), over the columns [0, columns)
    // of the sprite (the rest may lie under the next card); key pixels are not compared.
    bool ShowsSprite(int x, int y, layout::Point sprite, layout::Size size, int columns = 9999) {
        const int key = gk::KeyIndex(SpriteKey());
        int compared = 0;
        for (int dy = 0; dy < size.height; ++dy) {
            for (int dx = 0; dx < std::min(columns, size.width); ++dx) {
                const std::uint8_t want =
                    *Graphics().data.PixelAddress(sprite.x + dx, sprite.y + dy);
                if (want == key)
                    continue;
                ++compared;
                if (s->PictureAt(x + dx, y + dy) != want)
                    return false;
            }
        }
        return compared > 0;
    }
    bool ShowsCard(layout::Point at, const gk::Card& card, int columns = 9999) {
        return ShowsSprite(at.x, at.y, bj::CardSprite(card), layout::kCard, columns);
    }
    // The top chip of a stack, wherever its jitter put it.
    bool ShowsChipAt(layout::Point base, int chipsBelow, int sprite) {
        for (int shift = -1; shift <= 1; ++shift)
            if (ShowsSprite(base.x + shift, base.y - layout::kChipStep * chipsBelow,
                            layout::kChipSprites[static_cast<std::size_t>(sprite)], layout::kChip))
                return true;
        return false;
    }
    // The picture over the rectangle is what the table with these drawings shows.
    bool AreaShows(int x0, int y0, int width, int height,
                   const std::function<void(gk::ScreenBuffer&)>& draw) {
        gk::ScreenBuffer expected;
        if (!expected.Init(Graphics().data))
            return false;
        draw(expected);
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                if (s->PictureAt(x, y) != *expected.Back().PixelAddress(x, y))
                    return false;
        return true;
    }
    // A text field (money, mode) shows exactly this text.
    bool FieldShows(const std::string& text, layout::Point at, layout::Size size) {
        return AreaShows(at.x, at.y, size.width, size.height, [&](gk::ScreenBuffer& b) {
            b.DrawText(text, at.x, at.y, Graphics().font, Graphics().font.Key());
        });
    }
    bool MoneyShows(const std::string& text) {
        return FieldShows(text, layout::kMoneyField, layout::kMoneyFieldSize);
    }
    // A hand's label: the strip from the sheet, then the text, at the label's place.
    bool LabelShows(const std::string& text, layout::Point at) {
        const int width = Graphics().font.TextWidth(text) + 7;
        return AreaShows(at.x - 4, at.y - 1, width, layout::kLabelStripSize.height,
                         [&](gk::ScreenBuffer& b) {
                             b.DrawFixed(at.x - 4, at.y - 1, Graphics().data, layout::kLabelStrip.x,
                                         layout::kLabelStrip.y, width,
                                         layout::kLabelStripSize.height, gk::MakeKey(0));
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
