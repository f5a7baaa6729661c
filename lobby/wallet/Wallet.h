// The player's play-for-fun wallet: name and balance in an SQLite file, with a history of
// every balance stored (when, from which game, why). Two figures are kept: the balance,
// what the player may spend (shown, and handed to the next game), and the settled
// balance, as the games last reported it at the end of a round; between the two lie the
// stakes of a round not finished yet, which are the casino's once placed.
//
// One wallet has one holder: opening takes an exclusive lock on the file, and a second
// opener is refused. Changes are made in memory at once and written in order, each batch
// in one transaction on a database synced in full; a change the file cannot take yet (it
// is locked by another connection) is kept and written by a later Flush, never waiting.
// A file that cannot be read as a wallet is never written over: opening it fails.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/wallet/WalletFile.h"

namespace lobby {

namespace sql {
class Connection;
}

struct WalletEntry {
    std::int64_t atMs = 0;  // Unix time in milliseconds
    std::string module;     // the game that reported it; empty for the lobby's own
    double balance = 0.0;
    std::string reason;    // one of the Wallet::kReason* texts
    double settled = 0.0;  // the settled balance stored with it
};

// A game that died in the middle of a round, as it can be resumed: the saved game its
// server side handed over last ("db_savef"), the balance it had then, and where the game
// stood with the wallet: what it last told and was last settled at, and whether a stake of
// it is out.
struct GamePosition {
    double last = 0.0;
    double lastSettled = 0.0;
    bool roundOpen = false;
};
struct SavedGame {
    std::string module;
    std::vector<std::uint8_t> store;
    double balance = 0.0;
    GamePosition position;
};

class Wallet {
  public:
    // What a new wallet and a reset hold, as the relay daemon starts with.
    static constexpr double kStartingBalance = 1000.0;
    // The most a wallet holds: far beyond any play, and every cent of it still exact in a
    // double and shown whole.
    static constexpr double kMaxBalance = 1e12;
    static constexpr int kSchemaVersion = 3;
    static constexpr std::string_view kReasonStart = "start";
    static constexpr std::string_view kReasonRound = "round";
    static constexpr std::string_view kReasonStake = "stake";
    static constexpr std::string_view kReasonLeft = "left";
    static constexpr std::string_view kReasonReset = "reset";
    static constexpr std::string_view kReasonAbandoned = "abandoned";
    static constexpr std::string_view kReasonCashier = "cashier";

    struct Options {
        // How long opening waits for another connection's lock on the file; changes
        // afterwards never wait.
        int busyTimeoutMs = 2000;
    };
    enum class Failure { kNone, kInUse, kUnusable };

    // Opens the wallet at path, creating it for player with the starting balance when no
    // file is there. Null with a clear text in error when it cannot be used; failure tells
    // whether another holder has it open.
    static std::unique_ptr<Wallet> Open(const std::string& path, std::string_view player,
                                        Options options, std::string* error,
                                        Failure* failure = nullptr);
    static std::unique_ptr<Wallet> Open(const std::string& path, std::string_view player,
                                        std::string* error) {
        return Open(path, player, Options{}, error);
    }
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    // A figure the wallet can hold: finite, not negative, at most kMaxBalance.
    static bool IsAmount(double amount);

    const std::string& player() const { return player_; }
    // What the player may spend, with every change made so far, written or kept.
    double balance() const { return balance_; }
    double settled() const { return settled_; }

    enum class Stored { kRefused, kWritten, kKept };
    // Changes both figures. Amounts that are no amount are refused and change nothing;
    // otherwise the change is made, and written now or kept for a later Flush.
    // With a position, the module's saved game (if it has one) is moved to it in the same
    // write, so a lobby that dies between the two never finds them apart.
    Stored Store(double balance, double settled, std::string_view module, std::string_view reason,
                 std::string* error, const GamePosition* position = nullptr);
    // The saved game of a module: kept (replacing its earlier one) or dropped; written in
    // order with the balances.
    Stored KeepSave(SavedGame save, std::string* error);
    Stored DropSave(std::string_view module, std::string* error);
    const SavedGame* SaveOf(std::string_view module) const;
    std::vector<std::string> SavedModules() const;
    // Back to the starting balance.
    Stored Reset(std::string* error);
    // Writes the kept changes, waiting at most waitMs for another connection's lock;
    // true when none is left.
    bool Flush(std::string* error, int waitMs = 0);
    std::size_t Kept() const { return kept_.size() + dirtySaves_.size(); }
    // The latest entries written, newest first.
    std::vector<WalletEntry> Recent(std::size_t count, std::string* error);

  private:
    Wallet(std::unique_ptr<sql::Connection> db, std::string path);
    // Every check of the file, and the upgrade of an older one; false with the reason.
    bool Check(std::string* error);
    bool Intact(std::string* error) const;
    // Opens the upgrade's transaction (upgrading) when the file is of an older version.
    bool Upgrade(bool* upgrading, std::string* error);
    bool SchemaComplete(std::string* error) const;
    bool Load(std::string* error);
    bool AgreesWithHistory(std::string* error) const;
    // inUpgrade: inside the upgrade's transaction, which the probe must leave open.
    bool Writable(bool inUpgrade, std::string* error) const;
    // False, with what went wrong and (withCause) SQLite's reason in error.
    bool Fail(std::string_view what, std::string* error, bool withCause = true) const;
    bool FailBecause(std::string_view what, const std::string& cause, std::string* error) const;

    WalletLock lock_;
    std::unique_ptr<sql::Connection> db_;
    std::string path_;
    std::string player_;
    double balance_ = 0.0;
    double settled_ = 0.0;
    bool WriteSaves();
    std::vector<WalletEntry> kept_;  // made, not written yet, oldest first
    std::map<std::string, SavedGame, std::less<>> saves_;
    std::set<std::string, std::less<>> dirtySaves_;  // changed or dropped, not written yet
};

}  // namespace lobby
