// The lobby and Black Jack as real processes on Qt's offscreen display with SDL's dummy
// audio: the lobby starts the game, a scripted player bets, deals, stands and goes on by
// window messages sent to the game's window, and the wallet holds what the game reported;
// the game leaves with Escape and OK and hands back. Then the lobby is started again, the
// game is killed in the middle of a round, and the lobby carries on with what the player
// may still spend: a kill after any answer that placed or moved a stake refunds nothing.
// A second lobby on the same wallet, even from another runtime directory, refuses to start.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "lobby/wallet/Wallet.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tests/support/LobbyProcesses.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using lobby_processes::Player;
using lobby_processes::Program;

constexpr int kFiveDollarChipX = 55, kFiveDollarChipY = 365;

const std::regex kShown(R"(window shown after [0-9]+ ms \(wallet .*, balance ([0-9.]+),)");
const std::regex kBound("Black Jack bound");
const std::regex kBeginPlayed("answer command=BEGINPLAYANSWER");
const std::regex kGameHolds(R"(answer command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=([0-9.]+))");
const std::regex kStoredRound(R"(stored balance ([0-9.]+) from BJ \(round\))");
const std::regex kStoredLeft(R"(stored balance ([0-9.]+) from BJ \(left\))");
const std::regex kClosed("Black Jack closed");
const std::regex kStarted(R"(started Black Jack in .* \(pid ([0-9]+)\))");
// Between rounds, or in the middle of one (its stake then waits to be resumed or abandoned).
const std::regex kUnexpected(
    R"(Black Jack ended (?:unexpectedly|in the middle of a round)\. Your balance is \$([0-9,.]+);)");
// An answer that places or moves a stake, as the lobby relays it: what may still be spent.
std::regex MoneyLeftOf(const std::string& answer) {
    return std::regex("answer command=" + answer + "&.*MONEYLEFT=([0-9.]+)");
}
double Amount(const std::string& text) {
    return std::stod(std::regex_replace(text, std::regex(","), ""));
}

class LobbyEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { lobby_processes::PrepareCasino(home_, runtime_, root_ / "games/BJ"); }

    // The lobby, started with the game; the game's process.
    // A round a kill left unfinished is abandoned first: its stake stays lost.
    std::unique_ptr<Program> StartLobby(pid_t* game, const char* interrupted = "--abandon") {
        auto lobby = std::make_unique<Program>(std::vector<std::string>{
            LOBBY_PROGRAM, "--data", CASINO_DATA, interrupted, "BJ", "--start", "BJ", "--verbose"});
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
    // What the deal's answer left to spend (0 when there was no deal).
    double BetAndDeal(Program& lobby, Player& player) {
        EXPECT_TRUE(player.FindTable("Black Jack"));
        for (int i = 0; i < 20; ++i) {
            player.Click(kFiveDollarChipX, kFiveDollarChipY);
            player.Click(kFiveDollarChipX, kFiveDollarChipY);
            std::this_thread::sleep_for(100ms);
            player.Key('D');
            if (auto left = lobby.WaitFor(MoneyLeftOf("FIRSTDEALANSWER"), 500ms))
                return Amount(*left);
        }
        ADD_FAILURE() << "no deal\n" << lobby.Output();
        return 0;
    }
    // Read beside the lobby, which holds the wallet.
    double WalletBalance() {
        return lobby_fixtures::StoredBalance(home_ / "casino/wallet.sqlite3");
    }
    // Kills the game and checks that the lobby carries on with the wallet at moneyLeft.
    void KillAndExpect(Program& lobby, pid_t game, double moneyLeft) {
        ASSERT_GT(game, 0);
        kill(game, SIGKILL);
        auto told = lobby.WaitFor(kUnexpected, 10s);
        ASSERT_TRUE(told) << lobby.Output();
        EXPECT_EQ(Amount(*told), moneyLeft);
        EXPECT_EQ(WalletBalance(), moneyLeft);
        EXPECT_TRUE(lobby.Alive());
        lobby.Signal(SIGTERM);
        lobby.Reap(5s);
    }

    // A game the lobby left behind when a check failed does not outlive the test.
    void TearDown() override {
        for (pid_t game : games_) {
            std::error_code error;
            fs::path exe = fs::read_symlink("/proc/" + std::to_string(game) + "/exe", error);
            if (!error && (exe.filename() == "blackjack" || exe.filename() == "cashier"))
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
    // The bet of the round killed is gone, never refunded.
    EXPECT_LT(WalletBalance(), settled);
    EXPECT_EQ(Amount(*told), WalletBalance());
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

TEST_F(LobbyEndToEnd, KillAfterEachMoneyMovingAnswerLeavesTheBalanceAfterIt) {
    // The deal takes the bet.
    pid_t game = -1;
    auto lobby = StartLobby(&game);
    Player player(runtime_);
    // The answer was relayed through the lobby: killed the moment it went on.
    const double afterDeal = BetAndDeal(*lobby, player);
    ASSERT_GT(afterDeal, 0) << lobby->Output();
    EXPECT_LT(afterDeal, 1000.0);
    KillAndExpect(*lobby, game, afterDeal);
    ASSERT_FALSE(HasFailure());

    // Started again with what was left; a double, where the hand allows one, takes more.
    lobby = StartLobby(&game);
    EXPECT_EQ(Amount(shown_), afterDeal);
    auto hand = std::make_unique<Player>(runtime_);
    const double dealt = BetAndDeal(*lobby, *hand);
    ASSERT_GT(dealt, 0) << lobby->Output();
    // A natural is played on by the table at once, to the dealer's answer.
    const std::regex doubleOrDealer(
        R"(answer command=((DOUBLE|WANTDEALERCARDS)ANSWER&.*MONEYLEFT=[0-9.]+))");
    std::optional<std::string> next;
    for (int i = 0; i < 15 && !next; ++i) {
        hand->Key('U');
        next = lobby->WaitFor(doubleOrDealer, 300ms);
    }
    ASSERT_TRUE(next) << lobby->Output();
    const double afterNext = Amount(next->substr(next->rfind('=') + 1));
    if (next->starts_with("WANTDEALERCARDS")) {
        KillAndExpect(*lobby, game, afterNext);
        return;
    }
    EXPECT_LT(afterNext, dealt);
    KillAndExpect(*lobby, game, afterNext);
    ASSERT_FALSE(HasFailure());
    lobby = StartLobby(&game);
    EXPECT_EQ(Amount(shown_), afterNext);
    hand = std::make_unique<Player>(runtime_);
    BetAndDeal(*lobby, *hand);

    // The dealer's play settles the stakes: killed before the round is ended, the result
    // stands, whichever way it went.
    std::optional<std::string> played;
    for (int i = 0; i < 20 && !played; ++i) {
        hand->Key('S');
        played = lobby->WaitFor(MoneyLeftOf("WANTDEALERCARDSANSWER"), 500ms);
    }
    ASSERT_TRUE(played) << lobby->Output();
    KillAndExpect(*lobby, game, Amount(*played));
}

// Killed after the deal took the stake, the game is resumed by the next lobby: it replays
// the round behind its restore window and is played on to the dealer's answer, which
// settles the one stake the deal took.
TEST_F(LobbyEndToEnd, AKilledRoundResumedByTheNextLobbySettlesItsStakeOnce) {
    pid_t game = -1;
    auto lobby = StartLobby(&game);
    Player player(runtime_);
    const double dealt = BetAndDeal(*lobby, player);
    ASSERT_GT(dealt, 0) << lobby->Output();
    const double stake = 1000.0 - dealt;
    kill(game, SIGKILL);
    ASSERT_TRUE(lobby->WaitFor(std::regex("Black Jack ended in the middle of a round"), 10s))
        << lobby->Output();
    EXPECT_EQ(WalletBalance(), dealt);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);

    lobby = StartLobby(&game, "--resume");
    EXPECT_NE(lobby->Output().find("resuming Black Jack"), std::string::npos) << lobby->Output();
    // The answers before the kill come back replayed, then the deal's answer again.
    EXPECT_NE(lobby->Output().find("answer command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=1000"),
              std::string::npos);
    auto redealt = lobby->WaitFor(MoneyLeftOf("FIRSTDEALANSWER"), 20s);
    ASSERT_TRUE(redealt) << lobby->Output();
    EXPECT_EQ(Amount(*redealt), dealt);
    EXPECT_NE(lobby->Output().find("PLAYBACKDONE="), std::string::npos) << lobby->Output();
    Player again(runtime_);
    ASSERT_TRUE(again.FindTable("Black Jack"));
    std::optional<std::string> played;
    for (int i = 0; i < 40 && !played; ++i) {
        again.Key('S');
        played = lobby->WaitFor(MoneyLeftOf("WANTDEALERCARDSANSWER"), 500ms);
    }
    ASSERT_TRUE(played) << lobby->Output();
    // Lost, pushed, won or won with a natural: the stake of the deal, and no other.
    const double after = Amount(*played);
    EXPECT_TRUE(after == dealt || after == dealt + stake || after == dealt + 2 * stake ||
                after == dealt + 2.5 * stake)
        << after;
    std::optional<std::string> settled;
    for (int i = 0; i < 40 && !settled; ++i) {
        again.Key('N');
        settled = lobby->WaitFor(kStoredRound, 500ms);
    }
    ASSERT_TRUE(settled) << lobby->Output();
    EXPECT_EQ(Amount(*settled), after);
    EXPECT_EQ(WalletBalance(), after);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

// The cashier as the lobby starts it: it binds, shows the player's balance and leaves by its
// Exit button, handing back; killed, it leaves nothing to resume (it plays no rounds).
TEST_F(LobbyEndToEnd, TheCashierOpensFromTheLobbyAndLeavesByItsExitButton) {
    const auto start = [] {
        return std::make_unique<Program>(std::vector<std::string>{
            LOBBY_PROGRAM, "--data", CASINO_DATA, "--start", "Cash", "--verbose"});
    };
    auto lobby = start();
    ASSERT_TRUE(lobby->WaitFor(kShown, 20s)) << lobby->Output();
    auto started = lobby->WaitFor(std::regex(R"(started Cashier in .* \(pid ([0-9]+)\))"), 20s);
    ASSERT_TRUE(started) << lobby->Output();
    games_.push_back(std::stoi(*started));
    ASSERT_TRUE(lobby->WaitFor(std::regex("Cashier bound"), 20s)) << lobby->Output();
    Player player(runtime_);
    ASSERT_TRUE(player.FindTable("Cashier"));
    // Exit, in the middle of its button.
    std::optional<std::string> closed;
    for (int i = 0; i < 20 && !closed; ++i) {
        player.Click(335, 230);
        closed =
            lobby->WaitFor(std::regex(R"(Cashier closed\. Your balance is \$([0-9,.]+)\.)"), 500ms);
    }
    ASSERT_TRUE(closed) << lobby->Output();
    EXPECT_EQ(Amount(*closed), 1000.0);
    EXPECT_NE(lobby->Output().find("request command=ENDMODULE"), std::string::npos);
    EXPECT_EQ(WalletBalance(), 1000.0);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);

    lobby = start();
    started = lobby->WaitFor(std::regex(R"(started Cashier in .* \(pid ([0-9]+)\))"), 20s);
    ASSERT_TRUE(started) << lobby->Output();
    games_.push_back(std::stoi(*started));
    ASSERT_TRUE(lobby->WaitFor(std::regex("Cashier bound"), 20s)) << lobby->Output();
    kill(std::stoi(*started), SIGKILL);
    ASSERT_TRUE(lobby->WaitFor(std::regex("Cashier ended unexpectedly"), 10s)) << lobby->Output();
    EXPECT_EQ(lobby->Output().find("can be resumed"), std::string::npos);
    EXPECT_EQ(WalletBalance(), 1000.0);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

TEST_F(LobbyEndToEnd, ASignalClosesTheLobbyAndItsGameAsItsWindowWould) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        pid_t game = -1;
        auto lobby = StartLobby(&game);
        ASSERT_GT(game, 0);
        lobby->Signal(signal);
        EXPECT_EQ(lobby->Reap(20s), 0) << signal << "\n" << lobby->Output();
        EXPECT_TRUE(lobby->WaitFor(std::regex("asked to stop; closing"), 1s)) << lobby->Output();
        // The game ended with it, instead of staying behind without its main client.
        EXPECT_NE(kill(game, 0), 0) << signal;
        EXPECT_EQ(WalletBalance(), 1000.0);
    }
}

TEST_F(LobbyEndToEnd, HelpNeedsNoDisplayAndAFolderWithoutDataIsRefused) {
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Program help({LOBBY_PROGRAM, "--help"});
    EXPECT_EQ(help.Reap(10s), 0) << help.Output();
    EXPECT_TRUE(help.WaitFor(std::regex("^usage: casino-lobby"), 1s)) << help.Output();
    Program wrong({LOBBY_PROGRAM, "--start"});
    EXPECT_EQ(wrong.Reap(10s), 2) << wrong.Output();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A mistyped --data is told at once, not by each game failing to find its pictures.
    const fs::path nowhere = dir_.path() / "no-such-data";
    Program lobby({LOBBY_PROGRAM, "--data", nowhere.string()});
    EXPECT_EQ(lobby.Reap(20s), 1) << lobby.Output();
    EXPECT_TRUE(lobby.WaitFor(std::regex("No casino data in .*no-such-data"), 1s))
        << lobby.Output();
    EXPECT_FALSE(fs::exists(home_ / "casino/wallet.sqlite3"));
}

TEST_F(LobbyEndToEnd, SecondLobbyOnTheSameWalletRefusesToStart) {
    Program first({LOBBY_PROGRAM, "--data", CASINO_DATA});
    ASSERT_TRUE(first.WaitFor(kShown, 20s)) << first.Output();
    // Another runtime directory, as a terminal without $XDG_RUNTIME_DIR finds.
    const fs::path elsewhere = dir_.path() / "run2";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    setenv("CASINO_RUNTIME_DIR", elsewhere.c_str(), 1);
    Program second({LOBBY_PROGRAM, "--data", CASINO_DATA});
    setenv("CASINO_RUNTIME_DIR", runtime_.c_str(), 1);
    EXPECT_EQ(second.Reap(20s), 1) << second.Output();
    EXPECT_TRUE(second.WaitFor(std::regex("The casino is already open"), 1s)) << second.Output();
    EXPECT_TRUE(first.WaitFor(std::regex("brought forward"), 5s)) << first.Output();
    EXPECT_TRUE(first.Alive());
    EXPECT_EQ(WalletBalance(), 1000.0);
    first.Signal(SIGTERM);
    first.Reap(5s);
}

}  // namespace
