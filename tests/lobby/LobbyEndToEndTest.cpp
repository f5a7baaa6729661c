// The lobby and Black Jack as real processes on Qt's offscreen display with SDL's dummy
// audio: the lobby starts the game, a scripted player bets, deals, stands and goes on by
// window messages sent to the game's window, and the wallet holds what the game reported;
// the game leaves with Escape and OK and hands back. Then the lobby is started again, the
// game is killed in the middle of a round, and the lobby carries on with the last settled
// balance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "gamekit/shell/CasinoOptions.h"
#include "gamekit/shell/ModuleLaunch.h"
#include "lobby/wallet/Wallet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/SocketTransport.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tests/support/LobbyProcesses.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using lobby_processes::Player;
using lobby_processes::Program;

constexpr int kFiveDollarChipX = 55, kFiveDollarChipY = 365;

const std::regex kShown(R"(window shown after [0-9]+ ms \(wallet .*, balance ([0-9.]+),)");
const std::regex kBound("Black Jack bound");
const std::regex kBeginPlayed("answer command=BEGINPLAYANSWER");
const std::regex kGameHolds(R"(answer command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=([0-9.]+))");
const std::regex kDealt("answer command=FIRSTDEALANSWER");
const std::regex kStoredRound(R"(stored balance ([0-9.]+) from BJ \(round\))");
const std::regex kStoredLeft(R"(stored balance ([0-9.]+) from BJ \(left\))");
const std::regex kClosed("Black Jack closed");
const std::regex kStarted(R"(started Black Jack in .* \(pid ([0-9]+)\))");
const std::regex kUnexpected(
    R"(Black Jack ended unexpectedly\. Your balance of \$([0-9,.]+) from the last finished round is kept\.)");

class LobbyEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        // The game's music renderings stay with the test too.
        setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
        setenv("CASINO_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The game runs on the desktop backend; its boxes answer themselves.
        setenv(gk::kUnattendedVariable, "1", 1);
        // A table of its own size, no animations: the clicks land where the table shows.
        fs::create_directories(root_ / "games/BJ");
        plat::PosixFiles files((root_ / "games/BJ").string());
        gk::CasinoOptions options;
        options.maximised = 0;
        options.animations = 0;
        options.music = 0;
        gk::SaveCasinoOptions(files, options);  // written as the module would
    }

    // The lobby, started with the game; the game's process.
    std::unique_ptr<Program> StartLobby(pid_t* game) {
        auto lobby = std::make_unique<Program>(std::vector<std::string>{
            LOBBY_PROGRAM, "--data", CASINO_DATA, "--start", "BJ", "--verbose"});
        shown_ = lobby->WaitFor(kShown, 20s).value_or("");
        auto started = lobby->WaitFor(kStarted, 20s);
        EXPECT_TRUE(started) << lobby->Output();
        *game = started ? std::stoi(*started) : -1;
        games_.push_back(*game);
        EXPECT_TRUE(lobby->WaitFor(kBound, 20s)) << lobby->Output();
        EXPECT_TRUE(lobby->WaitFor(kBeginPlayed, 20s)) << lobby->Output();
        return lobby;
    }
    // Bets and deals; a table still busy with the last round takes the clicks again.
    void BetAndDeal(Program& lobby, Player& player) {
        ASSERT_TRUE(player.FindTable("Black Jack"));
        for (int i = 0; i < 20; ++i) {
            player.Click(kFiveDollarChipX, kFiveDollarChipY);
            player.Click(kFiveDollarChipX, kFiveDollarChipY);
            std::this_thread::sleep_for(100ms);
            player.Key('D');
            if (lobby.WaitFor(kDealt, 500ms))
                return;
        }
        FAIL() << "no deal\n" << lobby.Output();
    }
    double WalletBalance() {
        std::string error;
        auto wallet = lobby::Wallet::Open((home_ / "casino/wallet.sqlite3").string(), "", &error);
        EXPECT_NE(wallet, nullptr) << error;
        return wallet ? wallet->balance() : -1;
    }

    // A game the lobby left behind when a check failed does not outlive the test.
    void TearDown() override {
        for (pid_t game : games_) {
            std::error_code error;
            fs::path exe = fs::read_symlink("/proc/" + std::to_string(game) + "/exe", error);
            if (!error && exe.filename() == "blackjack")
                kill(game, SIGKILL);
        }
    }

    lobby_fixtures::ScratchDir dir_;
    std::vector<pid_t> games_;
    fs::path home_ = dir_.path() / "data";
    fs::path runtime_ = dir_.path() / "run";
    fs::path root_ = home_ / "casino/root";
    std::string shown_;  // the balance the lobby showed at its start
};

TEST_F(LobbyEndToEnd, RoundStoredThenLeftThenKilledMidRound) {
    // --- a round played to its end, then the game left with Escape and OK
    pid_t game = -1;
    auto lobby = StartLobby(&game);
    EXPECT_EQ(shown_, "1000.00");
    Player player(runtime_);
    BetAndDeal(*lobby, player);
    // Stand, then any key goes on to the next round: the round is settled then.
    std::optional<std::string> stored;
    for (int i = 0; i < 40 && !stored; ++i) {
        player.Key('S');
        stored = lobby->WaitFor(kStoredRound, 500ms);
    }
    ASSERT_TRUE(stored) << lobby->Output();
    const double settled = std::stod(*stored);
    EXPECT_EQ(WalletBalance(), settled);
    // What the game itself holds, as it tells its server's next answer.
    auto held = lobby->WaitFor(kGameHolds, 10s);
    ASSERT_TRUE(held) << lobby->Output();
    EXPECT_EQ(std::stod(*held), settled);

    // Escape, and the module's box is answered OK.
    std::optional<std::string> left;
    for (int i = 0; i < 20 && !left; ++i) {
        player.Key(plat::VK_ESCAPE);
        left = lobby->WaitFor(kStoredLeft, 500ms);
    }
    ASSERT_TRUE(left) << lobby->Output();
    EXPECT_EQ(std::stod(*left), settled);
    ASSERT_TRUE(lobby->WaitFor(kClosed, 10s)) << lobby->Output();
    EXPECT_FALSE(lobby->WaitFor(kUnexpected, 0ms));
    EXPECT_TRUE(lobby->Alive());
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);

    // --- started again: the wallet as it was; the game killed in the middle of a round
    lobby = StartLobby(&game);
    EXPECT_EQ(shown_, *stored);
    Player again(runtime_);
    BetAndDeal(*lobby, again);
    ASSERT_GT(game, 0);
    kill(game, SIGKILL);
    auto told = lobby->WaitFor(kUnexpected, 10s);
    ASSERT_TRUE(told) << lobby->Output();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(lobby->Alive());
    EXPECT_EQ(WalletBalance(), settled);
    EXPECT_EQ(std::stod(std::regex_replace(*told, std::regex(","), "")), settled);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

}  // namespace
