// The wallet file: created with the starting balance, balances kept exactly across
// reopening, every change in the history, bad amounts refused, and damaged, foreign,
// newer, locked or linked files left as they are with a clear error.
#include "lobby/wallet/Wallet.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "tests/lobby/LobbyFixtures.h"

namespace {

namespace fs = std::filesystem;
using lobby::Wallet;

class WalletTest : public ::testing::Test {
  protected:
    std::unique_ptr<Wallet> Open(std::string_view player = "Ann") {
        std::string error;
        auto wallet = Wallet::Open(path_, player, &error);
        EXPECT_NE(wallet, nullptr) << error;
        return wallet;
    }
    std::string OpenFails() {
        std::string error;
        EXPECT_EQ(Wallet::Open(path_, "Ann", &error), nullptr);
        return error;
    }
    // Runs SQL on the file with a connection of its own.
    void Sql(const std::string& text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    lobby_fixtures::ScratchDir dir_;
    std::string path_ = (dir_.path() / "wallet.sqlite3").string();
};

TEST_F(WalletTest, NewWalletStartsWithTheStartingBalance) {
    auto wallet = Open("Ann");
    EXPECT_EQ(wallet->player(), "Ann");
    EXPECT_EQ(wallet->balance(), 1000.0);
    std::string error;
    auto history = wallet->Recent(10, &error);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].reason, Wallet::kReasonStart);
    EXPECT_EQ(history[0].balance, 1000.0);
    EXPECT_GT(history[0].atMs, 1'600'000'000'000);
}

TEST_F(WalletTest, StoredBalancesSurviveReopeningBitForBit) {
    // Amounts a game may hand back, cents and below, kept as the game had them.
    const double amounts[] = {1012.5, 0.0, 987.654321, 1e-6, 1000.0 / 3.0, 123456789.01};
    for (double amount : amounts) {
        {
            auto wallet = Open();
            std::string error;
            ASSERT_TRUE(wallet->Store(amount, "BJ", Wallet::kReasonRound, &error)) << error;
        }
        auto again = Open("someone else");
        EXPECT_EQ(again->balance(), amount);
        EXPECT_EQ(again->player(), "Ann");  // the name is the wallet's, not the opener's
    }
}

TEST_F(WalletTest, HistoryListsEveryChangeNewestFirst) {
    auto wallet = Open();
    std::string error;
    ASSERT_TRUE(wallet->Store(990.0, "BJ", Wallet::kReasonRound, &error));
    ASSERT_TRUE(wallet->Store(1005.0, "BJ", Wallet::kReasonLeft, &error));
    ASSERT_TRUE(wallet->Reset(&error));
    EXPECT_EQ(wallet->balance(), 1000.0);
    auto history = wallet->Recent(3, &error);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].reason, Wallet::kReasonReset);
    EXPECT_EQ(history[0].module, "");
    EXPECT_EQ(history[1].reason, Wallet::kReasonLeft);
    EXPECT_EQ(history[1].balance, 1005.0);
    EXPECT_EQ(history[2].module, "BJ");
    EXPECT_EQ(history[2].balance, 990.0);
    EXPECT_EQ(wallet->Recent(10, &error).size(), 4u);
}

TEST_F(WalletTest, AmountsThatAreNoAmountAreRefusedAndChangeNothing) {
    const double bad[] = {-0.01, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    auto wallet = Open();
    std::string error;
    ASSERT_TRUE(wallet->Store(750.25, "BJ", Wallet::kReasonRound, &error));
    for (double amount : bad) {
        error.clear();
        EXPECT_FALSE(wallet->Store(amount, "BJ", Wallet::kReasonRound, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(wallet->balance(), 750.25);
    }
    wallet.reset();
    EXPECT_EQ(Open()->balance(), 750.25);
    EXPECT_EQ(Open()->Recent(10, &error).size(), 2u);
}

TEST_F(WalletTest, NamesWithQuotesAndSqlAreStoredAsText) {
    const std::string player = "O'Hara\"; DROP TABLE wallet;--";
    {
        auto wallet = Open(player);
        std::string error;
        ASSERT_TRUE(wallet->Store(5.0, "x'); DELETE FROM history;--", Wallet::kReasonRound, &error))
            << error;
    }
    auto wallet = Open();
    EXPECT_EQ(wallet->player(), player);
    std::string error;
    auto history = wallet->Recent(10, &error);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].module, "x'); DELETE FROM history;--");
}

TEST_F(WalletTest, FilesThatAreNoWalletAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [&] { lobby_fixtures::WriteFile(path_, std::string(4096, 'x')); }},
        {"damaged page",
         [&] {
             Open()->Store(12.0, "BJ", Wallet::kReasonRound, nullptr);
             std::string bytes = lobby_fixtures::ReadFile(path_);
             for (std::size_t i = 100; i < bytes.size(); i += 7) bytes[i] = '\x5a';
             lobby_fixtures::WriteFile(path_, bytes);
         }},
        {"another program's database", [&] { Sql("CREATE TABLE notes (text TEXT)"); }},
        {"newer version",
         [&] {
             Open();
             Sql("PRAGMA user_version = 7");
         }},
        {"no balance row",
         [&] {
             Open();
             Sql("DELETE FROM wallet");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        c.make();
        const std::string before = lobby_fixtures::ReadFile(path_);
        std::string error = OpenFails();
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_EQ(lobby_fixtures::ReadFile(path_), before);
    }
}

TEST_F(WalletTest, LockedFileFailsTheChangeAndKeepsTheLastBalance) {
    std::string error;
    auto wallet = Wallet::Open(path_, "Ann", {.busyTimeoutMs = 50}, &error);
    ASSERT_NE(wallet, nullptr) << error;
    ASSERT_TRUE(wallet->Store(800.0, "BJ", Wallet::kReasonRound, &error));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(wallet->Store(900.0, "BJ", Wallet::kReasonRound, &error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(wallet->balance(), 800.0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once free, the next change goes through, and nothing half-done was left.
    ASSERT_TRUE(wallet->Store(950.0, "BJ", Wallet::kReasonRound, &error)) << error;
    wallet.reset();
    auto again = Open();
    EXPECT_EQ(again->balance(), 950.0);
    EXPECT_EQ(again->Recent(10, &error).size(), 3u);
}

TEST_F(WalletTest, LinkedWalletFileIsNotFollowed) {
    const std::string elsewhere = (dir_.path() / "elsewhere.sqlite3").string();
    { Wallet::Open(elsewhere, "Ann", nullptr); }
    fs::create_symlink(elsewhere, path_);
    std::string error = OpenFails();
    EXPECT_FALSE(error.empty());
}

}  // namespace
