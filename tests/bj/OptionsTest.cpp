// The options as the table follows them: animations, voice samples, the new game button,
// and the buttons that open the options dialog and the help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bj/BjSession.h"
#include "tests/bj/SeedSearch.h"

namespace bjtest {
namespace {

using Cards = std::vector<gk::Card>;

// A hard hand below 17 that needs no insurance question: a decision is waiting after the
// deal.
std::uint32_t HardHandSeed() {
    auto seed = FindSeed([](const Cards& c) {
        const int total = Points(c[0]) + Points(c[1]);
        return c[0].value != 1 && c[1].value != 1 && c[2].value != 1 && total >= 12 &&
               total <= 16 && c[0].value != c[1].value;
    });
    return seed.value_or(0);
}

// A $5 round stood on at once, up to the result prompt.
bool PlayToResult(BjSession& t) {
    if (!t.StartAndBet({5}) || !t.Deal())
        return false;
    t.s->Key('s');
    return t.ToResult();
}

// Frames from the Deal key to the player's first decision.
int FramesToDecision(shot::SessionOptions options) {
    BjSession t(options);
    if (!t.StartAndBet({5}))
        return -1;
    t.s->Key('d');
    for (int frames = 1; frames < 500; ++frames) {
        if (t.s->state() == bj::ClientState::kPlayerTurn)
            return frames;
        t.s->Frames(1);
    }
    return -1;
}

TEST(AnimationOption, OffMakesTheDealAFrameACard) {
    const std::uint32_t seed = HardHandSeed();
    ASSERT_NE(seed, 0u);
    shot::SessionOptions on = BjSession::Options(seed), off = on;
    off.casinoCfg = std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    const int animated = FramesToDecision(on), instant = FramesToDecision(off);
    // Four cards of 13 frames each, one after the other; without the flights a frame each.
    EXPECT_GE(animated, 4 * 13);
    EXPECT_GE(instant, 4);
    EXPECT_LE(instant, 12);
}

TEST(AnimationOption, OffStillDealsTheCardsOneFrameApart) {
    const std::uint32_t seed = HardHandSeed();
    ASSERT_NE(seed, 0u);
    shot::SessionOptions options = BjSession::Options(seed);
    options.casinoCfg = std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    BjSession t(options);
    ASSERT_TRUE(t.StartAndBet({5}));
    t.s->Key('d');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn, 100));
    std::vector<std::uint32_t> deals;
    for (const plat::AudioEvent& e : t.s->platform().audio().Events())
        if (e.kind == plat::AudioEvent::Kind::kWave && e.name == "../wav/Deal.wav")
            deals.push_back(e.time);
    // The player's two cards, the dealer's and the face-down one: each its own frame, so no
    // sound cuts off the one before.
    ASSERT_GE(deals.size(), 4u);
    for (std::size_t i = 1; i < deals.size(); ++i)
        EXPECT_GE(deals[i] - deals[i - 1], shot::Session::kFrameMs) << "card " << i;
}

TEST(VoiceOption, OffSilencesTheDealerButNotTheCards) {
    const std::uint32_t seed = HardHandSeed();
    ASSERT_NE(seed, 0u);
    shot::SessionOptions options = BjSession::Options(seed);
    options.gameCfg = std::vector<std::uint8_t>{0, 0, 1, 0};
    BjSession t(options);
    ASSERT_TRUE(PlayToResult(t));
    EXPECT_GE(t.Heard("../wav/Deal.wav"), 4);  // the player's, the dealer's, the face-down card
    EXPECT_EQ(t.Heard("../wav/chip.wav"), 1);
    for (const std::string& wave : t.Waves())
        EXPECT_TRUE(wave == "../wav/Deal.wav" || wave == "../wav/chip.wav" ||
                    wave == "../wav/button.wav")
            << wave;
}

TEST(NewGameOption, OffLetsAnyClickContinue) {
    const std::uint32_t seed = HardHandSeed();
    ASSERT_NE(seed, 0u);
    shot::SessionOptions options = BjSession::Options(seed);
    options.gameCfg = std::vector<std::uint8_t>{1, 0, 0, 0};
    BjSession t(options);
    ASSERT_TRUE(PlayToResult(t));
    EXPECT_FALSE(t.ButtonEnabled(layout::kNewGame));
    t.s->Frames(60);
    EXPECT_EQ(t.s->game().context().status.Showing().rfind("Press anywhere to continue - ", 0), 0u);
    t.s->Click(300, 150);  // on the felt, no button there
    EXPECT_TRUE(t.s->WaitState(bj::ClientState::kBetting));
}

TEST(NewGameOption, EscapeAtTheResultStartsTheNewGameAndAsksToLeave) {
    const std::uint32_t seed = HardHandSeed();
    ASSERT_NE(seed, 0u);
    BjSession t(seed);
    ASSERT_TRUE(PlayToResult(t));
    ASSERT_TRUE(t.ButtonEnabled(layout::kNewGame));
    t.s->Answer(plat::IDCANCEL);
    t.s->VirtualKey(plat::VK_ESCAPE);
    EXPECT_TRUE(t.s->WaitState(bj::ClientState::kBetting));
    bool asked = false;
    for (const auto& box : t.s->platform().MessageBoxes())
        asked |= box.text == "Return to main menu?";
    EXPECT_TRUE(asked);
}

TEST(NewGameOption, OnWaitsForTheButtonOrAKey) {
    const std::uint32_t seed = HardHandSeed();
    ASSERT_NE(seed, 0u);
    BjSession t(seed);
    ASSERT_TRUE(PlayToResult(t));
    t.s->Click(300, 150);
    t.s->Frames(20);
    EXPECT_EQ(t.s->state(), bj::ClientState::kWaitContinue);
    // P stands for Split, which shares its place with the new game button: a new game.
    t.s->Key('p');
    EXPECT_TRUE(t.s->WaitState(bj::ClientState::kBetting));
    EXPECT_EQ(t.s->record().splitState, 0);
}

TEST(Controls, TheEscapeThatClosedTheOptionsDoesNotAskToLeave) {
    BjSession t(9);
    ASSERT_TRUE(t.StartAndBet({}));
    // Escape closes the dialog (its Cancel); the key is let go over the table afterwards.
    t.s->platform().SetDialogScript([](plat::HeadlessDialog& d) { d.Press(plat::IDCANCEL); });
    t.s->Key('o');
    ASSERT_EQ(t.s->platform().DialogsShown().size(), 1u);
    t.s->platform().InjectKeyUp(t.s->context().mainWindow, plat::VK_ESCAPE);
    t.s->Frames(5);
    EXPECT_TRUE(t.s->platform().MessageBoxes().empty());
    // Escape pressed and let go over the table still asks.
    t.s->Answer(plat::IDCANCEL);
    t.s->VirtualKey(plat::VK_ESCAPE);
    ASSERT_EQ(t.s->platform().MessageBoxes().size(), 1u);
    EXPECT_EQ(t.s->platform().MessageBoxes()[0].text, "Return to main menu?");
}

TEST(Controls, OptionsAndHelpOpenTheirWindows) {
    BjSession t(9);
    ASSERT_TRUE(t.StartAndBet({}));
    t.s->Key('o');
    EXPECT_EQ(t.s->platform().DialogsShown(), std::vector<std::string>{"Black Jack Configuration"});
    t.s->Click(layout::kButtons[2].place.x + 17, layout::kButtons[2].place.y + 21);
    t.s->Frames(2);
    const auto& help = t.s->platform().HelpRequests();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.front().file, "..\\..\\TARVONA.HLP");
    EXPECT_TRUE(help.front().opened);
    EXPECT_GE(t.Heard("../wav/button.wav"), 1);
}

TEST(Music, PlaysFromTheStartAndPausesWhileTheModuleIsInTheBackground) {
    BjSession t(9);
    ASSERT_TRUE(t.StartAndBet({}));
    using Kind = plat::AudioEvent::Kind;
    auto count = [&](Kind kind) {
        int n = 0;
        for (const plat::AudioEvent& e : t.s->platform().audio().Events())
            n += e.kind == kind && (kind != Kind::kMidiOpen || e.name == "../midi/casino02.mid");
        return n;
    };
    EXPECT_EQ(count(Kind::kMidiOpen), 1);
    EXPECT_EQ(count(Kind::kMidiPlay), 1);
    const plat::HWND window = t.s->context().mainWindow;
    t.s->platform().PostMessage(window, plat::WM_ACTIVATEAPP, 0, 0);
    t.s->Frames(2);
    EXPECT_EQ(count(Kind::kMidiPause), 1);
    t.s->platform().PostMessage(window, plat::WM_ACTIVATEAPP, 1, 0);
    t.s->Frames(2);
    EXPECT_EQ(count(Kind::kMidiResume) + count(Kind::kMidiPlay), 2);
}

}  // namespace
}  // namespace bjtest
