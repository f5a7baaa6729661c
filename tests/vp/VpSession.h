// A Video Poker module session for the scenario tests: the machine on the headless backend,
// driven by clicks and keys through the window, read back through its messages, boxes,
// sounds, pots and picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "VP/module/VpGame.h"
#include "VP/rules/PayTable.h"
#include "VP/table/TableLayout.h"
#include "gamekit/common/FormatV.h"
#include "tests/support/ScriptedServer.h"
#include "tools/shot/ShotSession.h"

namespace vptest {

namespace L = vp::layout;

// A card as the answers write it: "AS" ace of spades, "TD" ten of diamonds.
inline gk::Card CardOf(std::string_view text) {
    // Suits count from 0 in the order D H C S and values from 1 with the ace low, so "TD" gives
    // suit 0 and value 10. The letters must come from these two strings, as a miss is not
    // reported.
    const std::string_view values = "A23456789TJQK", suits = "DHCS";
    return {static_cast<int>(suits.find(text[1])), static_cast<int>(values.find(text[0])) + 1};
}

// Card i starts at character 3 * i, so the hand needs exactly one separator between cards. "AS KS
// QS JS TS" begins "&CARD1=&TYPE=SPADE&VALUE=1"; the leading & lets the text follow another pair
// directly.
inline std::string CardTags(std::string_view hand) {
    // Indexed by the suit number, so the order must stay that of "DHCS" in CardOf.
    static constexpr const char* kSuits[] = {"DIAMOND", "HEART", "CLUB", "SPADE"};
    std::string out;
    for (int i = 0; i < 5; ++i) {
        const gk::Card c = CardOf(hand.substr(static_cast<std::size_t>(3 * i), 2));
        out += gk::Format("&CARD%d=&TYPE=%s&VALUE=%d", i + 1, kSuits[c.suit], c.value);
    }
    return out;
}

inline std::string FirstDealAnswer(std::string_view hand, int code) {
    return "command=FIRSTDEALANSWER&answer=ok&WONNR=" + std::to_string(code) + CardTags(hand);
}

// %f writes six decimals, so a win of 5 travels as "5.000000".
inline std::string FinalDealAnswer(std::string_view hand, int code, double won, double left) {
    return "command=FINALDEALANSWER&answer=ok" + CardTags(hand) + "&WONNR=" + std::to_string(code) +
           gk::Format("&MONEYWON=%f&MONEYLEFT=%f", won, left);
}

// The amount equals the default balance in Setup but is fixed: a scripted session with another
// balance still gets 1000 from this answer.
inline const std::string kInit = "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=1000.000000";
inline const std::string kBegin = "command=BEGINPLAYANSWER&answer=ok";
inline const std::string kEnd = "command=ENDPLAYANSWER&answer=ok";

// Casino.cfg with animations on or off.
inline std::vector<std::uint8_t> CasinoCfg(bool animations) {
    // Ten bytes, of which only the third depends on the argument.
    return {1, 0, static_cast<std::uint8_t>(animations ? 1 : 0), 0, 1, 0, 0, 0, 0, 0};
}

class VpSession {
  public:
    struct Setup {
        std::uint32_t seed = 1;
        double balance = 1000;
        bool animations = true;
        std::optional<std::deque<std::string>> script;   // none: the built-in server
        std::optional<double> coinValue = std::nullopt;  // VPoker.cfg written before start
    };

    explicit VpSession(const Setup& setup) {
        shot::SessionOptions o;
        o.game = "VP";
        o.dataDir = CASINO_DATA_DIR;
        o.seed = setup.seed;
        o.balance = setup.balance;
        o.casinoCfg = CasinoCfg(setup.animations);
        if (setup.coinValue) {
            // The file is the bare bytes of one double in the machine's own byte order, the form
            // SavedCoinValue reads back.
            std::vector<std::uint8_t> bytes(sizeof(double));
            std::memcpy(bytes.data(), &*setup.coinValue, sizeof(double));
            o.gameCfg = bytes;
        }
        // An empty deque still counts as a script; only nullopt keeps the built-in server. The
        // lambda holds its own copy of the answers, so it does not depend on Setup staying alive,
        // and each server it makes gets the full list.
        if (setup.script)
            o.server = [answers = *setup.script](std::string_view, gk::ServerEnv&) {
                return std::make_unique<testsupport::ScriptedServer>("VP", answers);
            };
        s = std::make_unique<shot::Session>(o);
    }
    VpSession() : VpSession(Setup{}) {}

    // The cast is unchecked and relies on the constructor having asked for the game "VP".
    vp::VpGame& game() { return static_cast<vp::VpGame&>(s->game()); }
    vp::VpContext& m() { return game().context(); }
    const vp::ClientRecord& record() { return game().record(); }
    const vp::Pots& pots() { return record().pots; }
    vp::ClientState state() { return record().state; }
    bool WaitState(vp::ClientState state, int frames = 3000) {
        return s->WaitState(static_cast<int>(state), frames);
    }
    // False when the start fails or betting is not reached within WaitState's default of 3000
    // frames. On success one more frame runs before the test goes on.
    bool StartBetting() {
        if (!s->Start() || !WaitState(vp::ClientState::kBetting))
            return false;
        s->Frames(1);
        return true;
    }

    // A click in the middle of the button's own picture.
    void Press(int id) {
        // An id that is not in the table clicks nothing and runs no frame, without any report.
        for (const auto& b : L::kButtons)
            if (b.id == id) {
                s->Click(b.place.x + b.size.width / 2, b.place.y + b.size.height / 2);
                s->Frames(1);
            }
    }
    // A click on the card of place i (the hold button's upper part).
    void PressCard(int i) {
        s->Click(L::CardPlace(i).x + 26, L::CardPlace(i).y + 20);
        s->Frames(1);
    }
    bool Enabled(int id) { return m().buttons->Enabled(id); }
    // The coin value in the module's options file, as the module left it.
    double SavedCoinValue() {
        // A missing file or one shorter than a double leaves the stream failed, which gives -1.
        std::ifstream in(s->moduleDir() / "VPoker.cfg", std::ios::binary);
        double value = -1;
        in.read(reinterpret_cast<char*>(&value), sizeof value);
        return in ? value : -1;
    }

    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const shot::Relayed& r : s->relayed())
            if (r.kind == 1)
                out.push_back(shot::CommandOf(r.text));
        return out;
    }
    // Later matches overwrite earlier ones, so this is the last request with that command, or an
    // empty string if there was none.
    std::string Sent(const std::string& command) const {
        std::string text;
        for (const shot::Relayed& r : s->relayed())
            if (r.kind == 1 && shot::CommandOf(r.text) == command)
                text = r.text;
        return text;
    }
    std::vector<std::string> Waves() { return s->platform().audio().WavesHeard(); }
    int Heard(const std::string& wave) {
        // Waves() returns a new vector on each call, so both iterators must come from this one
        // copy.
        const auto w = Waves();
        return static_cast<int>(std::count(w.begin(), w.end(), wave));
    }

    int SheetAt(int x, int y) { return *m().graphics.data.PixelAddress(x, y); }
    // The picture over the rectangle equals the sheet's rectangle at `sheet`, key pixels
    // of the sheet left out.
    bool Shows(L::Point at, L::Point sheet, L::Size size) {
        // Key pixels are transparent in the sheet, so whatever the picture has there is not
        // compared.
        const int key = gk::KeyIndex(m().view.SpriteKey());
        int compared = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const int want = SheetAt(sheet.x + x, sheet.y + y);
                if (want == key)
                    continue;
                ++compared;
                if (s->PictureAt(at.x + x, at.y + y) != want)
                    return false;
            }
        // A rectangle made up of key pixels alone has proved nothing, so it counts as not shown.
        return compared > 0;
    }
    // Compares rows 45 to 72 of the card, which gives the same result whether or not the card is
    // held.
    bool ShowsCard(int place, const gk::Card& card) {
        const auto p = L::CardPlace(place);
        const auto sprite = vp::CardSpriteOf(card);
        // Below the held marker's rows: the face alone.
        return Shows({p.x, p.y + 45}, {sprite.x, sprite.y + 45}, {L::kCard.width, 28});
    }
    bool ShowsCard(int place, std::string_view card) { return ShowsCard(place, CardOf(card)); }
    bool ShowsBack(int place) {
        const auto p = L::CardPlace(place);
        return Shows(p, L::kCardBack, L::kCard);
    }
    bool ShowsHeld(int place) {
        return Shows(L::HeldMarkerPlace(place), L::kHeldMarkerSprite, L::kHeldMarker);
    }
    // The rectangle is relative to the board, so the same offset is added to the board's place in
    // the picture and to its lit copy in the sheet.
    bool BoardLit(const L::Rect& r) {
        return Shows({L::kBoardOrigin.x + r.x, L::kBoardOrigin.y + r.y},
                     {L::kBoardLitOffset.x + r.x, L::kBoardLitOffset.y + r.y}, {r.width, r.height});
    }
    // Coins count from 1: one coin is column 0. Zero would wrap to a huge index.
    bool ColumnLit(int coins) {
        return BoardLit(L::kBoardColumns[static_cast<unsigned>(coins - 1)]);
    }
    // Codes also count from 1, so code 0 must not be passed here.
    bool RowLit(int code) { return BoardLit(L::kBoardRows[static_cast<unsigned>(code - 1)]); }
    // Any pay-table row lit within a blink cycle.
    int RowSeenLit() {
        // A lit row may be in its dark phase at first, so up to 50 frames are tried. Each picture
        // is checked before the next frame runs, and the lowest lit code wins; 0 means no row was
        // seen lit.
        for (int f = 0; f < 50; ++f) {
            for (int code = 1; code <= 9; ++code)
                if (RowLit(code))
                    return code;
            s->Frames(1);
        }
        return 0;
    }

    std::unique_ptr<shot::Session> s;
};

}  // namespace vptest
