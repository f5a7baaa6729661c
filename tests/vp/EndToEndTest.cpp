// The lobby and videopoker as real processes on Qt's offscreen display with SDL's dummy
// audio: a hand inserted, bet, dealt and drawn through the machine's window, the wallet
// then holding the balance the game reported; then, started again, the game killed between
// the deals, and the wallet holding what the player may still spend (the stake of the
// unfinished hand is not given back by the kill).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/lobby/LobbyFixtures.h"
#include "tests/support/LobbyProcesses.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lobby_processes::Player;
using lobby_processes::Program;

// Middles of the machine's buttons (its window at its own size).
constexpr int kInsert5[2] = {34, 308};
constexpr int kBetMax[2] = {484, 434};

const std::regex kStarted(R"(started Video Poker in .* \(pid ([0-9]+)\))");
const std::regex kBound("Video Poker bound");
const std::regex kBeginPlayed("answer command=BEGINPLAYANSWER");
const std::regex kDealt("answer command=FIRSTDEALANSWER&answer=ok");
const std::regex kSettled(R"(answer command=FINALDEALANSWER&.*MONEYLEFT=([0-9.]+))");
const std::regex kStoredRound(R"(stored balance ([0-9.]+) from VP \(round\))");
const std::regex kStoredStake(R"(stored balance ([0-9.]+) from VP \(stake\))");
const std::regex kUnexpected(
    R"(Video Poker ended (?:unexpectedly|in the middle of a round)\. Your balance is \$([0-9,.]+);)");

double Amount(const std::string& text) {
    return std::stod(std::regex_replace(text, std::regex(","), ""));
}

class VpEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { lobby_processes::PrepareCasino(home_, runtime_, root_ / "games/VP"); }

    // A round a kill left unfinished is abandoned first: its stake stays lost.
    std::unique_ptr<Program> StartLobby(pid_t* game) {
        auto lobby = std::make_unique<Program>(std::vector<std::string>{
            LOBBY_PROGRAM, "--data", CASINO_DATA, "--abandon", "VP", "--start", "VP", "--verbose"});
        auto started = lobby->WaitFor(kStarted, 20s);
        EXPECT_TRUE(started) << lobby->Output();
        *game = started ? std::stoi(*started) : -1;
        EXPECT_TRUE(lobby->WaitFor(kBound, 20s)) << lobby->Output();
        EXPECT_TRUE(lobby->WaitFor(kBeginPlayed, 20s)) << lobby->Output();
        return lobby;
    }
    // $5 in, five $1 coins bet and dealt by "Bet max coins".
    bool InsertAndDeal(Program& lobby, Player& player) {
        EXPECT_TRUE(player.FindTable("Video Poker"));
        for (int i = 0; i < 20; ++i) {
            player.Click(kInsert5[0], kInsert5[1]);
            std::this_thread::sleep_for(100ms);
            player.Click(kBetMax[0], kBetMax[1]);
            if (lobby.WaitFor(kDealt, 500ms))
                return true;
        }
        ADD_FAILURE() << "no deal\n" << lobby.Output();
        return false;
    }
    double WalletBalance() {
        return lobby_fixtures::StoredBalance(home_ / "casino/wallet.sqlite3");
    }
    void TearDown() override {
        if (game_ > 0)
            kill(game_, SIGKILL);
    }

    lobby_fixtures::ScratchDir dir_;
    fs::path home_ = dir_.path() / "data";
    fs::path runtime_ = dir_.path() / "run";
    fs::path root_ = home_ / "casino/root";
    pid_t game_ = -1;
};

TEST_F(VpEndToEnd, HandSettledIntoTheWalletThenKilledBetweenTheDeals) {
    double settled = 0;
    {
        auto lobby = StartLobby(&game_);
        Player player(runtime_);
        ASSERT_TRUE(InsertAndDeal(*lobby, player));
        std::optional<std::string> left;
        for (int i = 0; i < 20 && !left; ++i) {
            player.Key('D');
            left = lobby->WaitFor(kSettled, 500ms);
        }
        ASSERT_TRUE(left) << lobby->Output();
        settled = Amount(*left);
        auto stored = lobby->WaitFor(kStoredRound, 10s);
        ASSERT_TRUE(stored) << lobby->Output();
        EXPECT_DOUBLE_EQ(Amount(*stored), settled);
        EXPECT_DOUBLE_EQ(WalletBalance(), settled);
        kill(game_, SIGKILL);
        lobby->WaitFor(kUnexpected, 10s);
        lobby->Signal(SIGTERM);
        lobby->Reap(5s);
    }
    // Again, killed while the cards of a new hand wait to be drawn.
    auto lobby = StartLobby(&game_);
    Player player(runtime_);
    ASSERT_TRUE(InsertAndDeal(*lobby, player));
    // The deal's answer says nothing of money: the lobby asks the game, which has the five
    // coins at stake taken from its balance.
    auto stake = lobby->WaitFor(kStoredStake, 10s);
    ASSERT_TRUE(stake) << lobby->Output();
    EXPECT_DOUBLE_EQ(Amount(*stake), settled - 5);
    kill(game_, SIGKILL);
    auto told = lobby->WaitFor(kUnexpected, 10s);
    ASSERT_TRUE(told) << lobby->Output();
    // Not given back by the kill: the wallet holds what the player may spend.
    EXPECT_DOUBLE_EQ(Amount(*told), settled - 5);
    EXPECT_DOUBLE_EQ(WalletBalance(), settled - 5);
    EXPECT_TRUE(lobby->Alive());
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

}  // namespace
