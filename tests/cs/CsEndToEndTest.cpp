// The lobby and Caribbean Stud as real processes on Qt's offscreen display with SDL's dummy
// audio: a scripted player places an ante, deals, bets and goes on by window messages sent
// to the game's window, and the wallet holds what the game reported; the game leaves with
// Escape and OK. Started again and killed in the middle of a round, the game leaves the
// wallet at the last settled balance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/lobby/LobbyFixtures.h"
#include "tests/support/LobbyProcesses.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lobby_processes::Player;
using lobby_processes::Program;

constexpr const char* kTitle = "Caribbean Poker";
constexpr int kFiveDollarChip[2] = {44, 372};
constexpr int kBetButton[2] = {413, 434};

const std::regex kShown(R"(window shown after [0-9]+ ms \(wallet .*, balance ([0-9.]+),)");
const std::regex kBound("Caribbean Poker bound");
const std::regex kBeginPlayed("answer command=BEGINPLAYANSWER");
const std::regex kGameHolds(R"(answer command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=([0-9.]+))");
const std::regex kShowdown(
    R"(answer command=PLAYERBETANSWER&answer=ok&SECONDCARDS=[^&]*,([0-9.]+))");
const std::regex kStoredRound(R"(stored balance ([0-9.]+) from CS \(round\))");
const std::regex kStoredLeft(R"(stored balance ([0-9.]+) from CS \(left\))");
const std::regex kClosed("Caribbean Poker closed");
const std::regex kStarted(R"(started Caribbean Poker in .* \(pid ([0-9]+)\))");
const std::regex kUnexpected(
    R"(Caribbean Poker ended (?:unexpectedly|in the middle of a round)\. Your balance is \$([0-9,.]+);)");
const std::regex kAnteTaken(R"(answer command=FIRSTDEALANSWER&.*MONEYLEFT=([0-9.]+))");

class CsEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { lobby_processes::PrepareCasino(home_, runtime_, root_ / "games/CS"); }
    void TearDown() override {
        for (pid_t game : games_) {
            std::error_code error;
            fs::path exe = fs::read_symlink("/proc/" + std::to_string(game) + "/exe", error);
            if (!error && exe.filename() == "caribbean")
                kill(game, SIGKILL);
        }
    }

    // A round a kill left unfinished is abandoned first: its stake stays lost.
    std::unique_ptr<Program> StartLobby(pid_t* game) {
        auto lobby = std::make_unique<Program>(std::vector<std::string>{
            LOBBY_PROGRAM, "--data", CASINO_DATA, "--abandon", "CS", "--start", "CS", "--verbose"});
        shown_ = lobby->WaitFor(kShown, 20s).value_or("");
        auto started = lobby->WaitFor(kStarted, 20s);
        EXPECT_TRUE(started) << lobby->Output();
        *game = started ? std::stoi(*started) : -1;
        games_.push_back(*game);
        EXPECT_TRUE(lobby->WaitFor(kBound, 20s)) << lobby->Output();
        EXPECT_TRUE(lobby->WaitFor(kBeginPlayed, 20s)) << lobby->Output();
        return lobby;
    }
    // An ante of $10 and Deal; a table still busy with the last round takes them again.
    // What the deal's answer left to spend (0 when there was no deal).
    double AnteAndDeal(Program& lobby, Player& player) {
        EXPECT_TRUE(player.FindTable(kTitle));
        for (int i = 0; i < 20; ++i) {
            player.Click(kFiveDollarChip[0], kFiveDollarChip[1]);
            player.Click(kFiveDollarChip[0], kFiveDollarChip[1]);
            std::this_thread::sleep_for(100ms);
            player.Key('D');
            if (auto left = lobby.WaitFor(kAnteTaken, 500ms))
                return std::stod(*left);
        }
        ADD_FAILURE() << "no deal\n" << lobby.Output();
        return 0;
    }
    // Read beside the lobby, which holds the wallet.
    double WalletBalance() {
        return lobby_fixtures::StoredBalance(home_ / "casino/wallet.sqlite3");
    }

    lobby_fixtures::ScratchDir dir_;
    std::vector<pid_t> games_;
    fs::path home_ = dir_.path() / "data";
    fs::path runtime_ = dir_.path() / "run";
    fs::path root_ = home_ / "casino/root";
    std::string shown_;
};

TEST_F(CsEndToEnd, RoundSettledThenLeftThenKilledMidRound) {
    pid_t game = -1;
    auto lobby = StartLobby(&game);
    EXPECT_EQ(shown_, "1000.00");
    Player player(runtime_);
    ASSERT_GT(AnteAndDeal(*lobby, player), 0);
    std::optional<std::string> showdown;
    for (int i = 0; i < 20 && !showdown; ++i) {
        player.Click(kBetButton[0], kBetButton[1]);
        showdown = lobby->WaitFor(kShowdown, 500ms);
    }
    ASSERT_TRUE(showdown) << lobby->Output();
    // Any key goes on: the round closes and is settled.
    std::optional<std::string> stored;
    for (int i = 0; i < 40 && !stored; ++i) {
        player.Key('X');
        stored = lobby->WaitFor(kStoredRound, 500ms);
    }
    ASSERT_TRUE(stored) << lobby->Output();
    const double settled = std::stod(*stored);
    EXPECT_EQ(settled, std::stod(*showdown));
    EXPECT_EQ(WalletBalance(), settled);
    auto held = lobby->WaitFor(kGameHolds, 10s);
    ASSERT_TRUE(held) << lobby->Output();
    EXPECT_EQ(std::stod(*held), settled);

    std::optional<std::string> left;
    for (int i = 0; i < 20 && !left; ++i) {
        player.Key(plat::VK_ESCAPE);
        left = lobby->WaitFor(kStoredLeft, 500ms);
    }
    ASSERT_TRUE(left) << lobby->Output();
    EXPECT_EQ(std::stod(*left), settled);
    ASSERT_TRUE(lobby->WaitFor(kClosed, 10s)) << lobby->Output();
    EXPECT_FALSE(lobby->WaitFor(kUnexpected, 0ms));
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);

    // Started again and killed after the ante was taken: the ante is not refunded.
    lobby = StartLobby(&game);
    EXPECT_EQ(shown_, *stored);
    Player again(runtime_);
    const double afterAnte = AnteAndDeal(*lobby, again);
    EXPECT_EQ(afterAnte, settled - 10);
    ASSERT_GT(game, 0);
    kill(game, SIGKILL);
    auto told = lobby->WaitFor(kUnexpected, 10s);
    ASSERT_TRUE(told) << lobby->Output();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(lobby->Alive());
    EXPECT_EQ(std::stod(std::regex_replace(*told, std::regex(","), "")), afterAnte);
    EXPECT_EQ(WalletBalance(), afterAnte);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

// Killed once the showdown has settled the round, before the player goes on: the wallet
// holds the showdown's balance, the lost bet is not refunded.
TEST_F(CsEndToEnd, KilledAfterTheShowdownKeepsItsBalance) {
    pid_t game = -1;
    auto lobby = StartLobby(&game);
    Player player(runtime_);
    ASSERT_GT(AnteAndDeal(*lobby, player), 0);
    std::optional<std::string> showdown;
    for (int i = 0; i < 20 && !showdown; ++i) {
        player.Click(kBetButton[0], kBetButton[1]);
        showdown = lobby->WaitFor(kShowdown, 500ms);
    }
    ASSERT_TRUE(showdown) << lobby->Output();
    ASSERT_GT(game, 0);
    kill(game, SIGKILL);
    ASSERT_TRUE(lobby->WaitFor(kUnexpected, 10s)) << lobby->Output();
    EXPECT_EQ(WalletBalance(), std::stod(*showdown));
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

}  // namespace
