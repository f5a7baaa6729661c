// The player's play-for-fun wallet: name and balance in an SQLite file, with a history of
// every balance stored (when, from which game, why). Each change is one transaction on a
// database synced in full, so a crash or kill keeps the last change whole or not at all.
// A file that cannot be read as a wallet is never written over: opening it fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

namespace sql {
class Connection;
}

struct WalletEntry {
    std::int64_t atMs = 0;  // Unix time in milliseconds
    std::string module;     // the game that reported it; empty for the lobby's own
    double balance = 0.0;
    std::string reason;  // one of the Wallet::kReason* texts
};

class Wallet {
  public:
    // What a new wallet and a reset hold, as the relay daemon starts with.
    static constexpr double kStartingBalance = 1000.0;
    static constexpr int kSchemaVersion = 1;
    static constexpr std::string_view kReasonStart = "start";
    static constexpr std::string_view kReasonRound = "round";
    static constexpr std::string_view kReasonLeft = "left";
    static constexpr std::string_view kReasonReset = "reset";

    struct Options {
        // How long a change waits for another holder of the file's lock.
        int busyTimeoutMs = 2000;
    };

    // Opens the wallet at path, creating it for player with the starting balance when the
    // file is new. Null with a clear text in error when it cannot be used.
    static std::unique_ptr<Wallet> Open(const std::string& path, std::string_view player,
                                        Options options, std::string* error);
    static std::unique_ptr<Wallet> Open(const std::string& path, std::string_view player,
                                        std::string* error) {
        return Open(path, player, Options{}, error);
    }
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    const std::string& player() const { return player_; }
    // The last balance stored.
    double balance() const { return balance_; }

    // Stores a balance a game reported. A balance that is no amount (negative, not a
    // number) or a failed write leaves the stored one as it was: false and error.
    bool Store(double balance, std::string_view module, std::string_view reason,
               std::string* error);
    // Back to the starting balance.
    bool Reset(std::string* error);
    // The latest entries, newest first.
    std::vector<WalletEntry> Recent(std::size_t count, std::string* error);

  private:
    Wallet(std::unique_ptr<sql::Connection> db, std::string path);
    bool Intact(std::string* error) const;
    bool Create(std::string_view player, std::string* error);
    bool Load(std::string* error);
    // False, with what went wrong and (withCause) SQLite's reason in error.
    bool Fail(std::string_view what, std::string* error, bool withCause = true) const;
    bool FailBecause(std::string_view what, const std::string& cause, std::string* error) const;

    std::unique_ptr<sql::Connection> db_;
    std::string path_;
    std::string player_;
    double balance_ = 0.0;
};

}  // namespace lobby
