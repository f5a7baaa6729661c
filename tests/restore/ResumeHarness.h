// A round played through a module's window, once without a break and then killed after
// each message and resumed from the saved game its main client was handed: what the
// resumed round shows, answers and pays must be the uninterrupted round's.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gamekit/server/FrameTexts.h"
#include "tests/restore/Policies.h"
#include "tools/shot/ShotSession.h"

namespace restoretest {

struct Played {
    std::vector<std::string> answers;  // as first given: no replay markers, no presses
    double balance = 0;                // the module's balance at the end
    bool finished = false;             // the round's "ENDPLAYANSWER" arrived
    std::size_t savedGames = 0;
    std::vector<std::string> boxes;  // the texts of the message boxes shown
};

// An encoded answer without the tags a replay or the button log adds.
inline std::string AsFirstGiven(const std::string& text) {
    std::string out;
    std::stringstream in(text);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const std::string name = pair.substr(0, pair.find('='));
        if (name == "PLAYBACK" || name == "PLAYBACKDONE" || name == "BTN" || name == "STE" ||
            name == "VAL")
            continue;
        out += (out.empty() ? "" : "&") + pair;
    }
    return out;
}

inline bool Replayed(const std::vector<shot::Relayed>& relayed) {
    for (const shot::Relayed& r : relayed)
        if (r.kind == 2 && r.text.find("&PLAYBACKDONE=") != std::string::npos)
            return true;
    return false;
}

inline bool RoundOver(const shot::Session& s) {
    for (const shot::Relayed& r : s.relayed())
        if (r.kind == 2 && shot::CommandOf(r.text) == gk::frame::kEndPlayAnswer)
            return true;
    return false;
}

// Plays until the round is over, or until `killAfter` messages were relayed (the module is
// then left as a kill leaves it).
inline Played Play(shot::Session& s, const Policy& act, std::optional<std::size_t> killAfter,
                   int maxMoves = 3000) {
    Played played;
    for (int move = 0; move < maxMoves; ++move) {
        if (killAfter && s.relayed().size() >= *killAfter)
            break;
        if (RoundOver(s)) {
            s.Frames(20);  // the round's last movements, nothing more asked
            played.finished = true;
            break;
        }
        act(s.rig());
    }
    for (const shot::Relayed& r : s.relayed())
        if (r.kind == 2)
            played.answers.push_back(AsFirstGiven(r.text));
    played.balance = s.context().balance;
    played.savedGames = s.savedGames().size();
    for (const auto& box : s.platform().MessageBoxes()) played.boxes.push_back(box.text);
    return played;
}

// The uninterrupted round, then for every message boundary a killed round resumed.
inline void CheckEveryBoundary(const shot::SessionOptions& options, const Policy& act) {
    shot::Session whole(options);
    ASSERT_TRUE(whole.Start());
    const Played uninterrupted = Play(whole, act, std::nullopt);
    ASSERT_TRUE(uninterrupted.finished) << "the policy never finished the round";
    ASSERT_GT(uninterrupted.savedGames, 0u);
    const std::size_t messages = whole.relayed().size();

    for (std::size_t k = 1; k <= messages; ++k) {
        SCOPED_TRACE("killed after message " + std::to_string(k));
        shot::Session killed(options);
        ASSERT_TRUE(killed.Start());
        const Played before = Play(killed, act, k);
        if (before.finished || killed.savedGames().empty())
            continue;  // nothing was answered yet: a new start, no restore
        const gk::SavedGameFrame& save = killed.savedGames().back();

        shot::SessionOptions again = options;
        again.saveStore = save.store;
        again.balance = save.balance;
        again.showCommand = 0;
        shot::Session resumed(again);
        ASSERT_TRUE(resumed.Start());
        const Played after = Play(resumed, act, std::nullopt);
        ASSERT_TRUE(after.finished);
        // The answers given before the kill came from the saved game, marked as replayed.
        if (before.answers.size() >= 2) {
            EXPECT_TRUE(Replayed(resumed.relayed()));
        }
        EXPECT_EQ(after.answers, uninterrupted.answers);
        EXPECT_DOUBLE_EQ(after.balance, uninterrupted.balance);
        for (const std::string& box : after.boxes)
            EXPECT_EQ(box.find("Playback error"), std::string::npos) << box;
        // Consumed: a later start finds nothing to restore.
        EXPECT_FALSE(std::filesystem::exists(resumed.moduleDir() / "db_savef") &&
                     std::filesystem::file_size(resumed.moduleDir() / "db_savef") > 0);
    }
}

// The table's picture, index by index.
inline std::vector<int> Picture(const shot::Session& s) {
    std::vector<int> pixels;
    const gk::ModuleParams& params = const_cast<shot::Session&>(s).context().params;
    for (int y = 0; y < params.pictureHeight; ++y)
        for (int x = 0; x < params.pictureWidth; ++x) pixels.push_back(s.PictureAt(x, y));
    return pixels;
}

// Played to a state where the table rests, killed there and resumed: once the restore
// window has gone, the table shows exactly what it showed before the kill.
inline void CheckTableComesBack(const shot::SessionOptions& options, const Policy& act,
                                int restingState, const std::filesystem::path& shots = {}) {
    shot::Session before(options);
    ASSERT_TRUE(before.Start());
    for (int move = 0; move < 3000 && before.state() != restingState; ++move) act(before.rig());
    ASSERT_EQ(before.state(), restingState);
    before.Frames(150);
    const std::vector<int> shown = Picture(before);
    ASSERT_FALSE(before.savedGames().empty());

    shot::SessionOptions again = options;
    again.saveStore = before.savedGames().back().store;
    again.balance = before.savedGames().back().balance;
    again.showCommand = 0;
    shot::Session resumed(again);
    ASSERT_TRUE(resumed.Start());
    EXPECT_TRUE(resumed.context().restoreWindowOpen);
    for (int frame = 0;
         frame < 3000 && (resumed.context().restoreWindowOpen || resumed.state() != restingState);
         ++frame)
        resumed.Frames(1);
    EXPECT_FALSE(resumed.context().restoreWindowOpen);
    ASSERT_EQ(resumed.state(), restingState);
    resumed.Frames(150);
    if (!shots.empty()) {
        before.Shot(shots / (options.game + "-before-kill.png"));
        resumed.Shot(shots / (options.game + "-resumed.png"));
    }
    const std::vector<int> back = Picture(resumed);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != back[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

}  // namespace restoretest
