// The wallet file: created with the starting balance (built aside, so two first starts at
// once make one wallet), balances kept exactly across reopening, every change in the
// history, bad amounts refused, one holder at a time, and empty, damaged, foreign, newer,
// incomplete, read-only, disagreeing or linked files left as they are with a clear error;
// a file locked by another connection keeps changes for later without waiting.
#include "lobby/wallet/RoundHistory.h"
#include "lobby/wallet/Wallet.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "tests/lobby/LobbyFixtures.h"

namespace {

namespace fs = std::filesystem;
using lobby::Wallet;

// Each test works on a real SQLite file in a scratch directory of its own. Open and Put make and
// change a wallet through its own interface, while Sql goes behind its back with a second
// connection to damage or age the file. An open wallet holds its file until it is destroyed, so a
// test must end its scope, reset it or let the temporary die before it opens the path again.
class WalletTest : public ::testing::Test {
  protected:
    // The name matters when the file is first made; an existing wallet keeps its own. A failed
    // open is reported with its error, yet the null pointer is still returned and the test goes
    // on.
    std::unique_ptr<Wallet> Open(std::string_view player = "Ann") {
        std::string error;
        auto wallet = Wallet::Open(path_, player, &error);
        EXPECT_NE(wallet, nullptr) << error;
        return wallet;
    }
    std::string OpenFails() {
        std::string error;
        // Should a wallet open after all, it is a temporary that closes at the end of this
        // statement, so it does not hold the file for the steps that follow.
        EXPECT_EQ(Wallet::Open(path_, "Ann", &error), nullptr);
        return error;
    }
    // A change of both figures, written at once.
    static void Put(Wallet& wallet, double balance,
                    std::string_view reason = Wallet::kReasonRound) {
        std::string error;
        // A change that is merely kept for later fails here too, so Put suits only a file that no
        // other connection has locked.
        EXPECT_EQ(wallet.Store(balance, balance, "BJ", reason, &error), Wallet::Stored::kWritten)
            << error;
    }
    // Runs SQL on the file with a connection of its own.
    void Sql(const std::string& text) {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file, which the cases that start from no wallet rely on.
        // The ASSERT leaves this helper alone, not the test that called it.
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        // Settings such as writable_schema belong to the connection and end with it, so the wallet
        // opened next reads the changed schema afresh under ordinary rules.
        sqlite3_close(db);
    }

    // Must stay declared before path_, whose initializer asks it for the directory.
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
    // The bound is in milliseconds: a time stored in seconds would be about a thousand times
    // smaller and fail.
    EXPECT_GT(history[0].atMs, 1'600'000'000'000);
}

TEST_F(WalletTest, StoredBalancesSurviveReopeningBitForBit) {
    // Amounts a game may hand back, cents and below, kept as the game had them.
    const double amounts[] = {1012.5, 0.0, 987.654321, 1e-6, 1000.0 / 3.0, 123456789.01};
    for (double amount : amounts) {
        {
            auto wallet = Open();
            std::string error;
            // The two figures differ by 10 so that a mix-up of the columns shows: the amount 0.0
            // is stored with 10.0 settled. Zero is an amount like the others.
            ASSERT_EQ(wallet->Store(amount, amount + 10, "BJ", Wallet::kReasonRound, &error),
                      Wallet::Stored::kWritten)
                << error;
        }
        auto again = Open("someone else");
        // EXPECT_EQ compares doubles without tolerance, so 1000.0 / 3.0 would fail here if it had
        // gone through a rounded decimal text on its way to the file.
        EXPECT_EQ(again->balance(), amount);
        EXPECT_EQ(again->settled(), amount + 10);
        EXPECT_EQ(again->player(), "Ann");  // the name is the wallet's, not the opener's
    }
}

TEST_F(WalletTest, HistoryListsEveryChangeNewestFirst) {
    auto wallet = Open();
    std::string error;
    Put(*wallet, 990.0);
    Put(*wallet, 1005.0, Wallet::kReasonLeft);
    ASSERT_EQ(wallet->Reset(&error), Wallet::Stored::kWritten);
    EXPECT_EQ(wallet->balance(), 1000.0);
    auto history = wallet->Recent(3, &error);
    // Four rows exist by now, so the limit of 3 cuts off the oldest, the start row.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].reason, Wallet::kReasonReset);
    // No game made the reset, so its row carries an empty module.
    EXPECT_EQ(history[0].module, "");
    EXPECT_EQ(history[1].reason, Wallet::kReasonLeft);
    EXPECT_EQ(history[1].balance, 1005.0);
    EXPECT_EQ(history[2].module, "BJ");
    EXPECT_EQ(history[2].balance, 990.0);
    EXPECT_EQ(wallet->Recent(10, &error).size(), 4u);
}

TEST_F(WalletTest, AmountsThatAreNoAmountAreRefusedAndChangeNothing) {
    // The last value is the very next double above the maximum. Together with the IsAmount check
    // on kMaxBalance below it pins the limit as inclusive.
    const double bad[] = {-0.01,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e308,
                          std::nextafter(Wallet::kMaxBalance, 2 * Wallet::kMaxBalance)};
    auto wallet = Open();
    std::string error;
    Put(*wallet, 750.25);
    for (double amount : bad) {
        SCOPED_TRACE(amount);
        // Cleared for each amount, so that a message left by the one before cannot satisfy the
        // check further down.
        error.clear();
        EXPECT_EQ(wallet->Store(amount, 750.25, "BJ", Wallet::kReasonRound, &error),
                  Wallet::Stored::kRefused);
        // The same amount in the other place: one bad figure is enough to refuse the change, even
        // when the other is the 750.25 already stored.
        EXPECT_EQ(wallet->Store(750.25, amount, "BJ", Wallet::kReasonRound, &error),
                  Wallet::Stored::kRefused);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(wallet->balance(), 750.25);
    }
    EXPECT_TRUE(Wallet::IsAmount(Wallet::kMaxBalance));
    // Closed so that the figures below come from the file and not from this object's memory.
    wallet.reset();
    EXPECT_EQ(Open()->balance(), 750.25);
    // The start row and the one Put make 2; a refused change leaves no row in the history. Each
    // temporary wallet closes at the end of its statement, which frees the file for the next Open.
    EXPECT_EQ(Open()->Recent(10, &error).size(), 2u);
}

TEST_F(WalletTest, NamesWithQuotesAndSqlAreStoredAsText) {
    // Holds both kinds of quote: pasted into a statement, the single one would end the SQL literal
    // and let the rest run as SQL.
    const std::string player = "O'Hara\"; DROP TABLE wallet;--";
    {
        auto wallet = Open(player);
        std::string error;
        ASSERT_EQ(
            wallet->Store(5.0, 5.0, "x'); DELETE FROM history;--", Wallet::kReasonRound, &error),
            Wallet::Stored::kWritten)
            << error;
    }
    auto wallet = Open();
    EXPECT_EQ(wallet->player(), player);
    std::string error;
    auto history = wallet->Recent(10, &error);
    // Two rows, start and round, show that the DELETE in the module name stayed text.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].module, "x'); DELETE FROM history;--");
}

TEST_F(WalletTest, FilesThatAreNoWalletAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Each case builds its file from nothing. A bare Open() makes a good wallet and closes it at
    // once, so the SQL after it adds the one thing that is wrong.
    const std::vector<Case> cases = {
        {"garbage", [&] { lobby_fixtures::WriteFile(path_, std::string(4096, 'x')); }},
        {"zero bytes", [&] { lobby_fixtures::WriteFile(path_, ""); }},
        {"an empty database", [&] { Sql("CREATE TABLE t (x); DROP TABLE t"); }},
        {"damaged page",
         [&] {
             Put(*Open(), 12.0);
             std::string bytes = lobby_fixtures::ReadFile(path_);
             // The first 100 bytes are SQLite's file header. Sparing them leaves a file that still
             // presents itself as a database, unlike the garbage case, with every seventh byte
             // after it overwritten.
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
        // SQLite keeps a text in a REAL column; read as a number it would be $0.
        {"text balance",
         [&] {
             Open();
             // Both tables get the text, so the wallet and its last history row still match and it
             // is the type that must be caught.
             Sql("UPDATE wallet SET balance = 'lots'; UPDATE history SET balance = 'lots'");
         }},
        {"text settled balance",
         [&] {
             Open();
             Sql("UPDATE wallet SET settled = 'x'; UPDATE history SET settled = 'x'");
         }},
        {"balance beyond the most a wallet holds",
         [&] {
             Open();
             // Changed in both tables as well, so that the limit refuses the file and not a
             // disagreement. 1e308 is still a finite double.
             Sql("UPDATE wallet SET balance = 1e308; UPDATE history SET balance = 1e308");
         }},
        {"balance disagreeing with the history",
         [&] {
             Put(*Open(), 990.0);
             // Here the wallet row alone changes: 5000 against the 990 of the last history row.
             Sql("UPDATE wallet SET balance = 5000");
         }},
        {"no history",
         [&] {
             Open();
             Sql("DELETE FROM history");
         }},
        {"history table missing",
         [&] {
             Open();
             Sql("DROP TABLE history");
         }},
        {"a column missing",
         [&] {
             Open();
             Sql("ALTER TABLE history DROP COLUMN reason");
         }},
        // Passes the integrity check, but no history row can be added.
        {"damaged sequence table",
         [&] {
             Open();
             // An AUTOINCREMENT table draws its ids from sqlite_sequence, so damage to that
             // table's schema entry shows when a row is inserted, not when rows are read.
             Sql("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                 "'CREATE TABLE sqlite_Sequence(name,seq)' WHERE name = 'sqlite_sequence'");
         }},
        // The same in a wallet an upgrade would bring up to date: not upgraded either.
        {"damaged sequence table of an earlier version",
         [&] {
             Open();
             // Without the saved_game table and with user_version 2 the file passes for one of the
             // second version, which puts it on the upgrade path.
             Sql("DROP TABLE saved_game; PRAGMA user_version = 2; PRAGMA writable_schema = ON; "
                 "UPDATE sqlite_master SET sql = 'CREATE TABLE sqlite_Sequence(name,seq)' "
                 "WHERE name = 'sqlite_sequence'");
         }},
        {"read-only",
         [&] {
             Open();
             fs::permissions(path_, fs::perms::owner_read, fs::perm_options::replace);
         }},
        {"unreadable",
         [&] {
             Open();
             fs::permissions(path_, fs::perms::owner_write, fs::perm_options::replace);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that does not exist is no error, as in the first case, where nothing has
        // been made yet.
        fs::remove(path_);
        c.make();
        // Taken before the open, so that a wallet that loosened the permissions to get in would be
        // noticed.
        const auto perms = fs::status(path_).permissions();
        const std::string before = lobby_fixtures::ReadFile(path_);
        std::string error = OpenFails();
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_EQ(lobby_fixtures::ReadFile(path_), before);
        EXPECT_EQ(fs::status(path_).permissions(), perms);
        // A rollback journal beside the file would be the trace of a write begun on it.
        EXPECT_FALSE(fs::exists(path_ + "-journal"));
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A wallet of the first version, with its balance and the last history row's.
void MakeFirstVersion(const std::function<void(const std::string&)>& sql, double balance,
                      double lastRow) {
    // The statements go through a callback because Sql is a protected member of the fixture and
    // this is a free function. std::to_string writes six decimals, so 1234.5 becomes 1234.500000
    // and reads back as the same double; use amounts that fit in that. This version has neither
    // settled columns nor a saved_game table, and different values for balance and lastRow make a
    // wallet that disagrees with its history.
    sql("CREATE TABLE wallet (id INTEGER PRIMARY KEY CHECK (id = 1), player TEXT NOT NULL,"
        "  balance REAL NOT NULL CHECK (balance >= 0));"
        "CREATE TABLE history (id INTEGER PRIMARY KEY AUTOINCREMENT, at_ms INTEGER NOT NULL,"
        "  module TEXT NOT NULL, balance REAL NOT NULL, reason TEXT NOT NULL);"
        "INSERT INTO wallet VALUES (1, 'Ann', " +
        std::to_string(balance) +
        ");"
        "INSERT INTO history (at_ms, module, balance, reason) VALUES (1, '', 1000, 'start');"
        "INSERT INTO history (at_ms, module, balance, reason) VALUES (2, 'BJ', " +
        std::to_string(lastRow) +
        ", 'left');"
        "PRAGMA user_version = 1;");
}

TEST_F(WalletTest, WalletOfTheFirstVersionIsBroughtUpToDateWithItsBalance) {
    MakeFirstVersion([&](const std::string& text) { Sql(text); }, 1234.5, 1234.5);
    auto wallet = Open();
    EXPECT_EQ(wallet->balance(), 1234.5);
    // The first version knew one figure, so the settled one is taken from the balance.
    EXPECT_EQ(wallet->settled(), 1234.5);
    Put(*wallet, 1200.0);
    wallet.reset();
    // Two rows from the old file and the one Put: the upgrade writes no history row of its own.
    EXPECT_EQ(Open()->Recent(10, nullptr).size(), 3u);

    // One that fails a check after the upgrade is left as it was, not half brought up.
    fs::remove(path_);
    // The balance is 1234.5 but the last row says 999, which is found only once the upgrade has
    // begun; the byte comparison below shows that it was undone in full.
    MakeFirstVersion([&](const std::string& text) { Sql(text); }, 1234.5, 999.0);
    const std::string before = lobby_fixtures::ReadFile(path_);
    EXPECT_NE(OpenFails().find("does not agree"), std::string::npos);
    EXPECT_EQ(lobby_fixtures::ReadFile(path_), before);
}

// A saved game is kept with where its game stood, moves with every balance that game stores
// (in the same write), survives reopening, and goes when dropped.
TEST_F(WalletTest, SavedGamesAreKeptWithTheirGamesPosition) {
    auto wallet = Open();
    std::string error;
    // Zero bytes at the start and inside would cut the data short if it were handled as a C
    // string.
    const std::vector<std::uint8_t> store = {0, 1, 2, 255, 0, 7};
    ASSERT_EQ(wallet->KeepSave({"BJ", store, 1000.0, {1000.0, 1000.0, false}}, &error),
              Wallet::Stored::kWritten)
        << error;
    const lobby::GamePosition afterDeal{975.0, 1000.0, true};
    ASSERT_EQ(wallet->Store(975.0, 1000.0, "BJ", Wallet::kReasonStake, &error, &afterDeal),
              Wallet::Stored::kWritten);
    // Another game's position does not move this one.
    const lobby::GamePosition other{5.0, 5.0, true};
    // VP stores the same balances but a position of its own. If positions were not matched by
    // module, the BJ save would read 5 below and not 975.
    wallet->Store(975.0, 1000.0, "VP", Wallet::kReasonStake, &error, &other);
    // A save with a balance of -1 is refused, and CS must then be absent from SavedModules after
    // reopening.
    EXPECT_EQ(wallet->KeepSave({"CS", {}, -1.0, {}}, &error), Wallet::Stored::kRefused);
    wallet.reset();

    wallet = Open();
    ASSERT_NE(wallet->SaveOf("BJ"), nullptr);
    EXPECT_EQ(wallet->SaveOf("BJ")->store, store);
    // The balance given with the save stays at 1000, while the position beside it has moved on to
    // 975 with the round open.
    EXPECT_EQ(wallet->SaveOf("BJ")->balance, 1000.0);
    EXPECT_EQ(wallet->SaveOf("BJ")->position.last, 975.0);
    EXPECT_TRUE(wallet->SaveOf("BJ")->position.roundOpen);
    EXPECT_EQ(wallet->SavedModules(), std::vector<std::string>{"BJ"});
    EXPECT_EQ(wallet->DropSave("BJ", &error), Wallet::Stored::kWritten);
    wallet.reset();
    EXPECT_EQ(Open()->SaveOf("BJ"), nullptr);
}

// A wallet of the second version has no saved games: it gets their table and keeps its
// figures; one of the first version gets both upgrades.
TEST_F(WalletTest, WalletsOfEarlierVersionsGetTheSavedGames) {
    MakeFirstVersion([&](const std::string& text) { Sql(text); }, 1234.5, 1234.5);
    // Turns the first version into the second by hand: settled is added to both tables and filled
    // from the balance, so the two still agree when the wallet checks them.
    Sql("ALTER TABLE wallet ADD COLUMN settled REAL NOT NULL DEFAULT 0;"
        "UPDATE wallet SET settled = balance;"
        "ALTER TABLE history ADD COLUMN settled REAL NOT NULL DEFAULT 0;"
        "UPDATE history SET settled = balance;"
        "PRAGMA user_version = 2;");
    std::string error;
    {
        auto wallet = Open();
        EXPECT_EQ(wallet->balance(), 1234.5);
        // Needs the saved games' table, so a successful write proves the upgrade added it.
        EXPECT_EQ(wallet->KeepSave({"BJ", {1}, 1234.5, {}}, &error), Wallet::Stored::kWritten)
            << error;
    }
    EXPECT_NE(Open()->SaveOf("BJ"), nullptr);
    fs::remove(path_);
    MakeFirstVersion([&](const std::string& text) { Sql(text); }, 99.0, 99.0);
    auto first = Open();
    // The settled figure shows the first upgrade and the save on the next line the second, both
    // done in one open.
    EXPECT_EQ(first->settled(), 99.0);
    EXPECT_EQ(first->KeepSave({"BJ", {1}, 99.0, {}}, &error), Wallet::Stored::kWritten) << error;
}

// A file whose history id is no row key (its type damaged) still keeps its rows in the
// order they were written: a change made is what it opens with again.
TEST_F(WalletTest, HistoryWithoutARowKeyKeepsItsOrder) {
    MakeFirstVersion([&](const std::string& text) { Sql(text); }, 1234.5, 1234.5);
    // SQLite takes almost any words as a column type, so the id turns into a plain column: it no
    // longer numbers new rows and cannot be used to sort them.
    Sql("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
        "'INTEGER PRIMARY KEY AUTOINCREMENT', 'INTEGER PRIMAYE YR KAUTOINCREMENT') "
        "WHERE name = 'history'");
    {
        auto wallet = Open();
        ASSERT_NE(wallet, nullptr);
        Put(*wallet, 617.25);
    }
    // Opening compares the balance with the last history row. If 1234.5 were taken for the newest
    // row instead of 617.25, this open would fail.
    auto again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->balance(), 617.25);
    EXPECT_EQ(again->Recent(1, nullptr)[0].balance, 617.25);
}

TEST_F(WalletTest, OneHolderAtATime) {
    auto first = Open();
    std::string error;
    Wallet::Failure failure = Wallet::Failure::kNone;
    EXPECT_EQ(Wallet::Open(path_, "Ann", {}, &error, &failure), nullptr);
    EXPECT_EQ(failure, Wallet::Failure::kInUse);
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    // The refused second open must not disturb the first holder, which can still write.
    Put(*first, 1010.0);
    first.reset();
    EXPECT_EQ(Open()->balance(), 1010.0);  // free once the first is closed
}

TEST_F(WalletTest, FirstStartsAtOnceMakeOneWallet) {
    constexpr int kStarts = 8;
    // Sized before the threads start, and each thread writes only to its own index, so the vectors
    // need no lock.
    std::vector<std::string> errors(kStarts);
    std::vector<Wallet::Failure> failures(kStarts, Wallet::Failure::kNone);
    std::vector<std::unique_ptr<Wallet>> wallets(kStarts);
    {
        // A jthread joins when destroyed, so the end of this block waits for all the starts before
        // the results are read. The winner's wallet lives on in wallets, which is why a start that
        // comes late finds the file in use.
        std::vector<std::jthread> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.emplace_back(
                [&, i] { wallets[i] = Wallet::Open(path_, "Ann", {}, &errors[i], &failures[i]); });
    }
    int opened = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (wallets[i] != nullptr)
            ++opened;
        else
            EXPECT_EQ(failures[i], Wallet::Failure::kInUse) << errors[i];
    }
    EXPECT_EQ(opened, 1);
    // Lets go of the winner's wallet, or the next Open would be refused.
    wallets.clear();
    auto wallet = Open();
    EXPECT_EQ(wallet->balance(), 1000.0);
    // A single start row: the starts that lost added none of their own.
    EXPECT_EQ(wallet->Recent(10, nullptr).size(), 1u);
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename(), "wallet.sqlite3");  // nothing left aside
}

TEST_F(WalletTest, LockedFileKeepsChangesInOrderWithoutWaiting) {
    // Opening may wait that long; a change must not.
    std::string error;
    // The long timeout gives the time check below its meaning: a change that waited for the lock
    // would take up to 5 seconds, well over the 1 second allowed.
    auto wallet = Wallet::Open(path_, "Ann", {.busyTimeoutMs = 5000}, &error);
    ASSERT_NE(wallet, nullptr) << error;
    Put(*wallet, 800.0);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once and not at the first write, so the wallet's next change is
    // certain to meet it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(wallet->Store(900.0, 900.0, "BJ", Wallet::kReasonStake, &error),
              Wallet::Stored::kKept);
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(wallet->Store(890.0, 900.0, "VP", Wallet::kReasonRound, &error),
              Wallet::Stored::kKept);
    // Flush fails while the lock stands and loses nothing: both changes are still counted as kept
    // below.
    EXPECT_FALSE(wallet->Flush(&error));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(wallet->balance(), 890.0);  // what the player may spend, kept or not
    EXPECT_EQ(wallet->Kept(), 2u);
    // Nothing was written in this transaction, so ending it only frees the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once free, the kept changes are written in their order, and nothing half-done.
    ASSERT_TRUE(wallet->Flush(&error)) << error;
    EXPECT_EQ(wallet->Kept(), 0u);
    wallet.reset();
    auto again = Open();
    EXPECT_EQ(again->balance(), 890.0);
    EXPECT_EQ(again->settled(), 900.0);
    auto history = again->Recent(10, &error);
    // The start, 800, 900 and 890: the kept changes become one row each and are not merged into
    // the last balance.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0].module, "VP");
    EXPECT_EQ(history[1].balance, 900.0);
    EXPECT_EQ(history[1].reason, Wallet::kReasonStake);
}

TEST_F(WalletTest, FileLockedAtOpenIsToldAsLockedAndLeftAsItIs) {
    Put(*Open(), 640.0);
    // Read before the lock is taken, and again only after the other connection has closed. On
    // POSIX systems, closing any descriptor of a file drops the process's locks on it, so a read
    // in between could free the file too early.
    const std::string before = lobby_fixtures::ReadFile(path_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string error;
    // The short timeout lets the open give up quickly. The file is locked through SQLite here, not
    // held by another wallet, and the message must tell that apart from a wallet in use.
    EXPECT_EQ(Wallet::Open(path_, "Ann", {.busyTimeoutMs = 20}, &error), nullptr);
    EXPECT_NE(error.find("locked by another program"), std::string::npos) << error;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(lobby_fixtures::ReadFile(path_), before);
    EXPECT_EQ(Open()->balance(), 640.0);
}

TEST_F(WalletTest, LinkedWalletFileIsNotFollowed) {
    const std::string elsewhere = (dir_.path() / "elsewhere.sqlite3").string();
    { Wallet::Open(elsewhere, "Ann", nullptr); }
    // The target is a complete wallet that nobody holds any more, so the link itself is what the
    // open refuses.
    fs::create_symlink(elsewhere, path_);
    std::string error = OpenFails();
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// The rounds of a history: a win after a reserved stake, a push, a round left unfinished
// (its stake held, never a round), a reset, and leaving after the last round.
TEST(RoundHistory, RoundsAreTheSettledChangesOfTheGames) {
    using lobby::Wallet;
    auto entry = [](std::int64_t at, const char* module, double balance, std::string_view reason,
                    double settled) {
        return lobby::WalletEntry{at, module, balance, std::string(reason), settled};
    };
    // A round's change is its settled figure less that of the next older row. Row 8 gives 1015 -
    // 1000 = 15, where the balances would give 1015 - 990 = 25. Row 4 gives 1005 - 1005 = 0 and
    // row 2 gives 1005 - 1000 = 5. The reset in row 6 lowers the settled figure from 1005 to 1000,
    // yet it must not appear as a lost round.
    const std::vector<lobby::WalletEntry> newestFirst{
        entry(9, "BJ", 1015, Wallet::kReasonLeft, 1015),
        entry(8, "BJ", 1015, Wallet::kReasonRound, 1015),
        entry(7, "BJ", 990, Wallet::kReasonStake, 1000),
        entry(6, "", 1000, Wallet::kReasonReset, 1000),
        entry(5, "CS", 960, Wallet::kReasonStake, 1005),  // killed: the ante is held
        entry(4, "BJ", 980, Wallet::kReasonRound, 1005),
        entry(3, "BJ", 970, Wallet::kReasonStake, 1005),
        entry(2, "BJ", 1005, Wallet::kReasonRound, 1005),
        entry(1, "BJ", 1000, Wallet::kReasonStake, 1000),
        entry(0, "", 1000, Wallet::kReasonStart, 1000),
    };
    const std::vector<lobby::RoundRecord> rounds = lobby::SettledRounds(newestFirst);
    // Of ten rows the three with the round reason remain; stakes, the reset, the start and the
    // leaving drop out.
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0].atMs, 8);
    EXPECT_EQ(rounds[0].change, 15);
    EXPECT_EQ(rounds[0].balance, 1015);
    EXPECT_EQ(rounds[1].atMs, 4);
    EXPECT_EQ(rounds[1].change, 0);  // a push is a round too
    EXPECT_EQ(rounds[2].atMs, 2);
    EXPECT_EQ(rounds[2].change, 5);
    EXPECT_EQ(rounds[2].module, "BJ");
    EXPECT_TRUE(lobby::SettledRounds({}).empty());
}

}  // namespace
