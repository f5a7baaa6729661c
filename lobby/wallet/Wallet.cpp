#include "lobby/wallet/Wallet.h"

#include <chrono>
#include <cmath>

#include "lobby/wallet/Sqlite.h"

namespace lobby {

namespace {

// The balance is kept as the IEEE double the games report, unchanged: what a game gets on
// its next start is bit for bit what it handed back.
constexpr std::string_view kSchema = R"(
CREATE TABLE wallet (
    id      INTEGER PRIMARY KEY CHECK (id = 1),
    player  TEXT NOT NULL,
    balance REAL NOT NULL CHECK (balance >= 0)
);
CREATE TABLE history (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    at_ms   INTEGER NOT NULL,
    module  TEXT NOT NULL,
    balance REAL NOT NULL,
    reason  TEXT NOT NULL
);
)";

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool IsAmount(double balance) {
    return std::isfinite(balance) && balance >= 0;
}

bool AddHistory(sql::Connection& db, double balance, std::string_view module,
                std::string_view reason) {
    sql::Statement insert(db,
                          "INSERT INTO history (at_ms, module, balance, reason) "
                          "VALUES (?1, ?2, ?3, ?4)");
    return insert.Bind(1, NowMs()).Bind(2, module).Bind(3, balance).Bind(4, reason).Run();
}

// One change, committed whole or rolled back; cause gets SQLite's reason for a failure.
template <typename Change>
bool InTransaction(sql::Connection& db, Change change, std::string* cause) {
    if (!db.Exec("BEGIN IMMEDIATE")) {
        *cause = db.LastError();
        return false;
    }
    if (change() && db.Exec("COMMIT"))
        return true;
    *cause = db.LastError();
    db.Exec("ROLLBACK");
    return false;
}

}  // namespace

Wallet::Wallet(std::unique_ptr<sql::Connection> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {}

Wallet::~Wallet() = default;

bool Wallet::Fail(std::string_view what, std::string* error, bool withCause) const {
    return FailBecause(what, withCause ? db_->LastError() : std::string(), error);
}

bool Wallet::FailBecause(std::string_view what, const std::string& cause,
                         std::string* error) const {
    if (error != nullptr) {
        *error = std::string(what) + " (" + path_ + ")";
        if (!cause.empty())
            *error += ": " + cause;
    }
    return false;
}

std::unique_ptr<Wallet> Wallet::Open(const std::string& path, std::string_view player,
                                     Options options, std::string* error) {
    auto db = std::make_unique<sql::Connection>(path);
    std::unique_ptr<Wallet> wallet(new Wallet(std::move(db), path));
    sql::Connection& conn = *wallet->db_;
    if (!conn.ok()) {
        wallet->Fail("The wallet cannot be opened", error);
        return nullptr;
    }
    conn.Exec("PRAGMA busy_timeout = " + std::to_string(options.busyTimeoutMs));
    if (!conn.Exec("PRAGMA synchronous = FULL")) {
        wallet->Fail("The wallet cannot be read", error);
        return nullptr;
    }
    if (!wallet->Intact(error))
        return nullptr;
    std::int64_t found = 0;
    {
        sql::Statement version(conn, "PRAGMA user_version");
        if (!version.Step()) {
            wallet->Fail("The wallet cannot be read", error);
            return nullptr;
        }
        found = version.Int(0);
    }
    bool ok = false;
    if (found == 0)
        ok = wallet->Create(player, error);
    else if (found == kSchemaVersion)
        ok = wallet->Load(error);
    else if (error != nullptr)
        *error = "The wallet (" + path + ") was written by a newer version of the casino (" +
                 std::to_string(found) + ") and was left as it is";
    return ok ? std::move(wallet) : nullptr;
}

bool Wallet::Intact(std::string* error) const {
    sql::Statement check(*db_, "PRAGMA quick_check");
    if (check.Step() && check.Text(0) == "ok")
        return true;
    return Fail("The wallet is damaged and was left as it is", error);
}

bool Wallet::Create(std::string_view player, std::string* error) {
    // A database that holds tables already is someone else's: never written over.
    {
        sql::Statement tables(*db_, "SELECT count(*) FROM sqlite_schema");
        if (!tables.Step() || tables.Int(0) != 0)
            return Fail("The file is no wallet and was left as it is", error, false);
    }
    std::string cause;
    bool ok = InTransaction(
        *db_,
        [&] {
            if (!db_->Exec(kSchema))
                return false;
            sql::Statement insert(*db_,
                                  "INSERT INTO wallet (id, player, balance) VALUES (1, ?1, ?2)");
            return insert.Bind(1, player).Bind(2, kStartingBalance).Run() &&
                   AddHistory(*db_, kStartingBalance, {}, kReasonStart) &&
                   db_->Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        },
        &cause);
    if (!ok)
        return FailBecause("The wallet cannot be created", cause, error);
    player_ = std::string(player);
    balance_ = kStartingBalance;
    return true;
}

bool Wallet::Load(std::string* error) {
    sql::Statement row(*db_, "SELECT player, balance FROM wallet WHERE id = 1");
    if (!row.Step())
        return Fail("The wallet holds no balance and was left as it is", error, false);
    player_ = row.Text(0);
    balance_ = row.Double(1);
    if (!IsAmount(balance_))
        return Fail("The wallet's balance is no amount and was left as it is", error, false);
    return true;
}

bool Wallet::Store(double balance, std::string_view module, std::string_view reason,
                   std::string* error) {
    if (!IsAmount(balance)) {
        if (error != nullptr)
            *error = "A balance that is no amount was reported and not stored";
        return false;
    }
    std::string cause;
    bool ok = InTransaction(
        *db_,
        [&] {
            sql::Statement update(*db_, "UPDATE wallet SET balance = ?1 WHERE id = 1");
            return update.Bind(1, balance).Run() && AddHistory(*db_, balance, module, reason);
        },
        &cause);
    if (!ok)
        return FailBecause("The balance could not be stored", cause, error);
    balance_ = balance;
    return true;
}

bool Wallet::Reset(std::string* error) {
    return Store(kStartingBalance, {}, kReasonReset, error);
}

std::vector<WalletEntry> Wallet::Recent(std::size_t count, std::string* error) {
    std::vector<WalletEntry> entries;
    sql::Statement rows(*db_,
                        "SELECT at_ms, module, balance, reason FROM history "
                        "ORDER BY id DESC LIMIT ?1");
    rows.Bind(1, static_cast<std::int64_t>(count));
    while (rows.Step())
        entries.push_back({rows.Int(0), rows.Text(1), rows.Double(2), rows.Text(3)});
    if (rows.Failed())
        Fail("The wallet's history cannot be read", error);
    return entries;
}

}  // namespace lobby
