/*
 * Keeps the balances and saved games in memory and carries each change over to an SQLite file.
 * Open inspects or creates the file, takes the lock, connects, and hands out a wallet only once
 * Check has passed. Store, KeepSave and DropSave change the members first, queue the change in
 * kept_ or dirtySaves_, and call Flush, which writes the whole queue in one transaction or leaves
 * it for the next call. The wallet row and the newest history row must hold the same figures, or
 * the next Open refuses the file.
 */
#include "lobby/wallet/Wallet.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "lobby/wallet/Sqlite.h"

namespace lobby {

namespace {

// The balances are kept as the IEEE doubles the games report, unchanged: what a game gets
// on its next start is bit for bit what it handed back.
constexpr std::string_view kSchema = R"(
CREATE TABLE wallet (
    id      INTEGER PRIMARY KEY CHECK (id = 1),
    player  TEXT NOT NULL,
    balance REAL NOT NULL CHECK (balance >= 0),
    settled REAL NOT NULL CHECK (settled >= 0)
);
CREATE TABLE history (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    at_ms   INTEGER NOT NULL,
    module  TEXT NOT NULL,
    balance REAL NOT NULL,
    reason  TEXT NOT NULL,
    settled REAL NOT NULL
);
)";
// A wallet of the first version had the balance only: it was settled.
constexpr std::string_view kUpgradeFrom1 = R"(
ALTER TABLE wallet ADD COLUMN settled REAL NOT NULL DEFAULT 0 CHECK (settled >= 0);
UPDATE wallet SET settled = balance;
ALTER TABLE history ADD COLUMN settled REAL NOT NULL DEFAULT 0;
UPDATE history SET settled = balance;
)";
// The saved games: part of every new wallet, added to one of the second version or older.
constexpr std::string_view kSavedGameTable = R"(
CREATE TABLE saved_game (
    module       TEXT PRIMARY KEY,
    store        BLOB NOT NULL,
    balance      REAL NOT NULL,
    last         REAL NOT NULL,
    last_settled REAL NOT NULL,
    round_open   INTEGER NOT NULL
);
)";

// The version lets one list serve a file before and after its upgrade. In a version 1 file
// wallet.settled, since 2, may be missing; once the upgrade has set version 3 it must be there.
struct Column {
    std::string_view name;
    int since = 1;  // the version that added it
};
struct Columns {
    std::string_view table;
    std::vector<Column> names;
};
const Columns kColumns[] = {
    {"wallet", {{"id"}, {"player"}, {"balance"}, {"settled", 2}}},
    {"history", {{"id"}, {"at_ms"}, {"module"}, {"balance"}, {"reason"}, {"settled", 2}}},
    {"saved_game",
     {{"module", 3},
      {"store", 3},
      {"balance", 3},
      {"last", 3},
      {"last_settled", 3},
      {"round_open", 3}}},
};

// Wall-clock time can jump back, so the history is ordered by rowid and not by this.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool AddHistory(sql::Connection& db, const WalletEntry& entry) {
    sql::Statement insert(db,
                          "INSERT INTO history (at_ms, module, balance, reason, settled) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)");
    return insert.Bind(1, entry.atMs)
        .Bind(2, entry.module)
        .Bind(3, entry.balance)
        .Bind(4, entry.reason)
        .Bind(5, entry.settled)
        .Run();
}

// An UPDATE that matches no row still succeeds; this relies on Load having found the row with id
// 1.
bool SetBalances(sql::Connection& db, double balance, double settled) {
    sql::Statement update(db, "UPDATE wallet SET balance = ?1, settled = ?2 WHERE id = 1");
    return update.Bind(1, balance).Bind(2, settled).Run();
}

// One change, committed whole or rolled back; cause gets SQLite's reason for a failure.
template <typename Change>
bool InTransaction(sql::Connection& db, Change change, std::string* cause) {
    // IMMEDIATE takes the write lock at once, so another connection's lock shows here, before any
    // part of the change has run.
    if (!db.Exec("BEGIN IMMEDIATE")) {
        *cause = db.LastError();
        return false;
    }
    if (change() && db.Exec("COMMIT"))
        return true;
    *cause = db.LastError();
    // A COMMIT that fails can leave the transaction open, and the next BEGIN on this connection
    // would then fail too.
    db.Rollback();
    return false;
}

bool SetBusyTimeout(sql::Connection& db, int ms) {
    return db.Exec("PRAGMA busy_timeout = " + std::to_string(ms));
}

// A new wallet, built in a file of its own.
bool Build(const std::string& file, std::string_view player, std::string* cause) {
    sql::Connection db(file);
    std::string why;
    const bool ok =
        db.ok() && db.Exec("PRAGMA synchronous = FULL") &&
        InTransaction(
            db,
            [&] {
                // Tables, first rows and version number are committed together, so a build that
                // breaks off never leaves a file with a valid version but no balance. The history
                // row is needed as well: AgreesWithHistory refuses a wallet without one.
                if (!db.Exec(kSchema) || !db.Exec(kSavedGameTable))
                    return false;
                sql::Statement insert(
                    db, "INSERT INTO wallet (id, player, balance, settled) VALUES (1, ?1, ?2, ?2)");
                return insert.Bind(1, player).Bind(2, Wallet::kStartingBalance).Run() &&
                       AddHistory(db, {NowMs(),
                                       {},
                                       Wallet::kStartingBalance,
                                       std::string(Wallet::kReasonStart),
                                       Wallet::kStartingBalance}) &&
                       db.Exec("PRAGMA user_version = " + std::to_string(Wallet::kSchemaVersion));
            },
            &why);
    if (!ok)
        *cause = why.empty() ? db.LastError() : why;
    return ok;
}

}  // namespace

Wallet::Wallet(std::unique_ptr<sql::Connection> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {}

Wallet::~Wallet() {
    db_.reset();  // before the lock goes: closing the file ends this process's locks on it
}

// 0 and 1e12 pass; -0.01, an infinity and a NaN do not.
bool Wallet::IsAmount(double amount) {
    return std::isfinite(amount) && amount >= 0 && amount <= kMaxBalance;
}

// withCause is false where SQLite itself did not fail: its last text would be missing or belong to
// something else.
bool Wallet::Fail(std::string_view what, std::string* error, bool withCause) const {
    return FailBecause(what, withCause && db_ ? db_->LastError() : std::string(), error);
}

// Builds "what (path): cause", without the colon when the cause is empty. A null error is allowed,
// and the result is false so that callers can return it directly.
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
                                     Options options, std::string* error, Failure* failure) {
    // Made before there is a connection, so that the lock has its owner and the error texts have
    // the path. Each early return destroys it, and the lock with it.
    std::unique_ptr<Wallet> wallet(new Wallet(nullptr, path));
    // Set in advance for all the early returns; only a lock held elsewhere and the final success
    // replace it.
    if (failure != nullptr)
        *failure = Failure::kUnusable;
    std::string cause;
    auto refuse = [&](std::string_view what, const std::string& why) {
        wallet->FailBecause(what, why, error);
        return nullptr;
    };
    WalletFileState state = InspectWalletFile(path, &cause);
    if (state == WalletFileState::kMissing) {
        if (!CreateWalletAside(
                path,
                [&](const std::string& file, std::string* why) { return Build(file, player, why); },
                &cause))
            return refuse("The wallet cannot be created", cause);
        // Looked at again so that a new file passes the same switch as one that was there before.
        state = InspectWalletFile(path, &cause);
    }
    // The default also takes a file that is still missing after it was created.
    switch (state) {
        case WalletFileState::kPresent:
            break;
        case WalletFileState::kEmpty:
            return refuse("The wallet file is empty and was left as it is", {});
        case WalletFileState::kReadOnly:
            return refuse("The wallet file is read-only; balances could not be stored", {});
        default:
            return refuse("The wallet cannot be opened", cause);
    }
    // Locked before the database is opened, so a second lobby cannot check or upgrade a wallet in
    // use.
    switch (wallet->lock_.Take(path, &cause)) {
        case WalletLock::Result::kHeld:
            break;
        case WalletLock::Result::kInUse:
            if (failure != nullptr)
                *failure = Failure::kInUse;
            return refuse("The wallet is in use by another casino lobby", {});
        case WalletLock::Result::kFailed:
            return refuse("The wallet cannot be opened", cause);
    }
    // Without the create flag, a file that vanished since the inspection is an error and not a
    // new, empty database.
    wallet->db_ = std::make_unique<sql::Connection>(path, false);
    sql::Connection& conn = *wallet->db_;
    if (!conn.ok()) {
        wallet->Fail("The wallet cannot be opened", error);
        return nullptr;
    }
    SetBusyTimeout(conn, options.busyTimeoutMs);
    // The setting belongs to the connection and is not stored in the file, so the one made in
    // Build does not carry over.
    const bool synced = conn.Exec("PRAGMA synchronous = FULL");
    if (!synced)
        wallet->Fail("The wallet cannot be read", error);
    // A lock met during quick_check, for example, has put the text about a damaged wallet in
    // error; the busy test replaces it.
    if (!synced || !wallet->Check(error)) {
        // Not the file's fault: another program holds it for longer than opening waits.
        if (conn.LastFailureWasBusy())
            wallet->Fail("The wallet is locked by another program; close it and start again", error,
                         false);
        return nullptr;
    }
    // From now on nothing waits: a locked file keeps the change for later.
    SetBusyTimeout(conn, 0);
    if (failure != nullptr)
        *failure = Failure::kNone;
    return wallet;
}

// An upgrade is made in a transaction that only the checks after it commit: a file
// refused is left as it was.
bool Wallet::Check(std::string* error) {
    // The order matters: Upgrade adds the columns that Load reads, and AgreesWithHistory and
    // Writable use the figures Load has put in the members. When Upgrade sets upgrading, its
    // transaction is open and must be ended here on every path.
    bool upgrading = false;
    if (!Intact(error) || !Upgrade(&upgrading, error))
        return false;
    // Probed before an upgrade commits: a file that cannot be written is left as it was.
    const bool checked = SchemaComplete(error) && Load(error) && AgreesWithHistory(error) &&
                         Writable(upgrading, error);
    if (upgrading && !checked) {
        db_->Rollback();
        return false;
    }
    if (upgrading && !db_->Exec("COMMIT")) {
        Fail("The wallet could not be brought up to date", error);
        db_->Rollback();
        return false;
    }
    return checked;
}

bool Wallet::Intact(std::string* error) const {
    sql::Statement check(*db_, "PRAGMA quick_check");
    // quick_check answers with the single row "ok" when it finds nothing; otherwise its rows
    // describe the damage.
    if (check.Step() && check.Text(0) == "ok")
        return true;
    return Fail("The wallet is damaged and was left as it is", error);
}

bool Wallet::Upgrade(bool* upgrading, std::string* error) {
    std::int64_t found = 0;
    {
        // The inner block finalizes this query, so no read is left pending when the upgrade
        // begins.
        sql::Statement version(*db_, "PRAGMA user_version");
        if (!version.Step())
            return Fail("The wallet cannot be read", error);
        found = version.Int(0);
    }
    if (found == kSchemaVersion)
        return true;
    // 0 is what SQLite reports for a database that never set a version. Build sets its number
    // together with the tables, so a finished wallet never has 0.
    if (found == 0)
        return Fail("The file is no wallet and was left as it is", error, false);
    if (found > kSchemaVersion) {
        if (error != nullptr)
            *error = "The wallet (" + path_ + ") was written by a newer version of the casino (" +
                     std::to_string(found) + ") and was left as it is";
        return false;
    }
    if (!SchemaComplete(error))
        return false;  // only the new columns may be missing, checked after
    if (!db_->Exec("BEGIN IMMEDIATE"))
        return Fail("The wallet could not be brought up to date", error);
    // From version 1 both scripts run, from version 2 only the one for saved games. The version
    // number is part of the transaction, so a rollback brings the old one back.
    if ((found > 1 || db_->Exec(kUpgradeFrom1)) && db_->Exec(kSavedGameTable) &&
        db_->Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion))) {
        *upgrading = true;  // committed once the checks passed
        return true;
    }
    Fail("The wallet could not be brought up to date", error);
    db_->Rollback();
    return false;
}

// Reads the version itself, so the same check asks for the old columns before an upgrade and for
// all of them inside its transaction. Columns it does not know are ignored.
bool Wallet::SchemaComplete(std::string* error) const {
    std::int64_t version = 0;
    {
        sql::Statement read(*db_, "PRAGMA user_version");
        if (read.Step())
            version = read.Int(0);
    }
    for (const Columns& table : kColumns) {
        sql::Statement columns(*db_, "SELECT name FROM pragma_table_info(?1)");
        columns.Bind(1, table.table);
        std::vector<std::string> found;
        while (columns.Step()) found.push_back(columns.Text(0));
        for (const Column& column : table.names) {
            if (column.since > version)
                continue;  // added by the upgrade
            if (std::find(found.begin(), found.end(), column.name) == found.end())
                return FailBecause(
                    "The wallet is incomplete and was left as it is",
                    std::string(table.table) + "." + std::string(column.name) + " is missing",
                    error);
        }
    }
    return true;
}

bool Wallet::Load(std::string* error) {
    sql::Statement row(*db_,
                       "SELECT player, balance, settled, typeof(balance), typeof(settled) "
                       "FROM wallet WHERE id = 1");
    if (!row.Step())
        return Fail("The wallet holds no balance and was left as it is", error, false);
    // The members are set before they are checked; a failure is harmless because Open then
    // discards the wallet.
    player_ = row.Text(0);
    balance_ = row.Double(1);
    settled_ = row.Double(2);
    // A text or a null reads as 0: only a real number is a balance.
    if (row.Text(3) != "real" || row.Text(4) != "real" || !IsAmount(balance_) ||
        !IsAmount(settled_))
        return Fail("The wallet's balance is no amount and was left as it is", error, false);
    sql::Statement saves(*db_,
                         "SELECT module, store, balance, last, last_settled, round_open "
                         "FROM saved_game");
    while (saves.Step()) {
        // A row left out below stays in the table. It is in neither saves_ nor dirtySaves_, so it
        // remains until KeepSave replaces it.
        SavedGame save{saves.Text(0),
                       saves.Blob(1),
                       saves.Double(2),
                       {saves.Double(3), saves.Double(4), saves.Int(5) != 0}};
        // One that holds no amount is no game to resume: it is left out.
        if (IsAmount(save.balance) && IsAmount(save.position.last) &&
            IsAmount(save.position.lastSettled))
            saves_[save.module] = std::move(save);
    }
    // The loop ends the same way on an error as after the last row, and a partial list must not
    // pass for the whole one.
    if (saves.Failed())
        return Fail("The wallet's saved games cannot be read", error);
    return true;
}

bool Wallet::AgreesWithHistory(std::string* error) const {
    // By the order rows were written in: a file whose id is not its row key keeps no order
    // of its own.
    sql::Statement last(*db_, "SELECT balance, settled FROM history ORDER BY rowid DESC LIMIT 1");
    // Exact comparison is right here: Flush binds the same doubles to both rows, and SQLite
    // returns a REAL unchanged. An empty history counts as disagreement.
    if (last.Step() && last.Double(0) == balance_ && last.Double(1) == settled_)
        return true;
    return Fail("The wallet's balance does not agree with its history and was left as it is", error,
                false);
}

// Refused at the start rather than failing every change later: a store that cannot be
// written (a read-only file, directory or file system) shows here.
bool Wallet::Writable(bool inUpgrade, std::string* error) const {
    // SQLite may fall back to reading only when a file cannot be opened for writing, and the open
    // still succeeds.
    if (db_->ReadOnly())
        return Fail("The wallet file is read-only; balances could not be stored", error, false);
    // The probe makes both writes a change makes, rolled back: a file can pass the integrity
    // check and still fail the history insert (a damaged sequence table, say).
    std::string cause;
    // BEGIN cannot be nested, so inside the upgrade a savepoint takes its place.
    const bool ok =
        db_->Exec(inUpgrade ? "SAVEPOINT probe" : "BEGIN IMMEDIATE") &&
        db_->Exec("UPDATE wallet SET balance = balance WHERE id = 1") &&
        AddHistory(*db_, WalletEntry{0, {}, balance_, std::string(kReasonRound), settled_});
    // Read before the undo below, which runs through Exec and could note a failure of its own.
    if (!ok)
        cause = db_->LastError();
    if (inUpgrade) {
        // ROLLBACK TO undoes the writes but keeps the savepoint; RELEASE then removes it and
        // leaves the upgrade's transaction open for Check to commit.
        db_->Exec("ROLLBACK TO probe");
        db_->Exec("RELEASE probe");
    } else {
        db_->Rollback();
    }
    return ok || FailBecause("The wallet cannot be written", cause, error);
}

Wallet::Stored Wallet::Store(double balance, double settled, std::string_view module,
                             std::string_view reason, std::string* error,
                             const GamePosition* position) {
    // Checked before anything is touched, so a refused report leaves members and queue as they
    // were.
    if (!IsAmount(balance) || !IsAmount(settled)) {
        if (error != nullptr)
            *error = "A balance that is no amount was reported and not stored";
        return Stored::kRefused;
    }
    // Queued and applied before the write is tried, so balance() is current even when the file is
    // locked. A balance of 950 with 1000 settled, for example, records a stake of 50 still out.
    kept_.push_back({NowMs(), std::string(module), balance, std::string(reason), settled});
    balance_ = balance;
    settled_ = settled;
    // A position for a module without a saved game is ignored; it never creates one.
    if (position != nullptr)
        if (auto it = saves_.find(module); it != saves_.end()) {
            it->second.position = *position;
            dirtySaves_.insert(std::string(module));
        }
    return Flush(error) ? Stored::kWritten : Stored::kKept;
}

Wallet::Stored Wallet::KeepSave(SavedGame save, std::string* error) {
    if (!IsAmount(save.balance) || !IsAmount(save.position.last) ||
        !IsAmount(save.position.lastSettled)) {
        if (error != nullptr)
            *error = "A saved game that holds no amount was handed over and not kept";
        return Stored::kRefused;
    }
    // Copied first, because save.module cannot be relied on once save has been moved from.
    const std::string module = save.module;
    saves_[module] = std::move(save);
    dirtySaves_.insert(module);
    return Flush(error) ? Stored::kWritten : Stored::kKept;
}

Wallet::Stored Wallet::DropSave(std::string_view module, std::string* error) {
    auto it = saves_.find(module);
    // Nothing saved and nothing pending means nothing to write. A module that is gone from saves_
    // but still dirty has an earlier drop unwritten, and Flush is tried again for it.
    if (it == saves_.end() && dirtySaves_.count(module) == 0)
        return Stored::kWritten;
    if (it != saves_.end())
        saves_.erase(it);
    // A name in dirtySaves_ that saves_ no longer has is how WriteSaves knows to delete the row.
    dirtySaves_.insert(std::string(module));
    return Flush(error) ? Stored::kWritten : Stored::kKept;
}

// The pointer leads into saves_: it ends with DropSave for that module, and a later KeepSave or
// Store changes what it shows.
const SavedGame* Wallet::SaveOf(std::string_view module) const {
    auto it = saves_.find(module);
    return it == saves_.end() ? nullptr : &it->second;
}

// Returns copies, in the map's sorted order, so the caller may drop saves while going through
// them.
std::vector<std::string> Wallet::SavedModules() const {
    std::vector<std::string> modules;
    for (const auto& [module, save] : saves_) modules.push_back(module);
    return modules;
}

// Runs inside Flush's transaction, where false undoes the whole batch. A module changed several
// times since the last write is written once, in its latest state. The dirty names stay until
// Flush has committed.
bool Wallet::WriteSaves() {
    for (const std::string& module : dirtySaves_) {
        auto it = saves_.find(module);
        if (it == saves_.end()) {
            sql::Statement drop(*db_, "DELETE FROM saved_game WHERE module = ?1");
            if (!drop.Bind(1, module).Run())
                return false;
            continue;
        }
        const SavedGame& save = it->second;
        // module is the primary key, so REPLACE puts the new row in place of the earlier one.
        sql::Statement put(*db_,
                           "INSERT OR REPLACE INTO saved_game "
                           "(module, store, balance, last, last_settled, round_open) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (!put.Bind(1, module)
                 .Bind(2, save.store)
                 .Bind(3, save.balance)
                 .Bind(4, save.position.last)
                 .Bind(5, save.position.lastSettled)
                 .Bind(6, static_cast<std::int64_t>(save.position.roundOpen ? 1 : 0))
                 .Run())
            return false;
    }
    return true;
}

// Goes through Store, so the reset gets its history row, with an empty module. Saved games are
// left alone.
Wallet::Stored Wallet::Reset(std::string* error) {
    return Store(kStartingBalance, kStartingBalance, {}, kReasonReset, error);
}

bool Wallet::Flush(std::string* error, int waitMs) {
    if (kept_.empty() && dirtySaves_.empty())
        return true;
    if (waitMs > 0)
        SetBusyTimeout(*db_, waitMs);
    std::string cause;
    // Three changes kept during a lock become three history rows, oldest first, but only one
    // update of the wallet row with the latest figures. The last history row therefore matches it,
    // as AgreesWithHistory demands.
    const bool ok = InTransaction(
        *db_,
        [&] {
            for (const WalletEntry& entry : kept_)
                if (!AddHistory(*db_, entry))
                    return false;
            return SetBalances(*db_, balance_, settled_) && WriteSaves();
        },
        &cause);
    // Put back after success and failure alike, or later changes would wait for a lock.
    if (waitMs > 0)
        SetBusyTimeout(*db_, 0);
    if (!ok)
        return FailBecause("The balance could not be stored yet", cause, error);
    // Emptied only after the commit. After a failure the rollback has removed the rows already
    // inserted, so the next try writes the full queue without doubling any.
    kept_.clear();
    dirtySaves_.clear();
    return true;
}

// Reads the file only, so changes still kept are not among the entries.
std::vector<WalletEntry> Wallet::Recent(std::size_t count, std::string* error) {
    std::vector<WalletEntry> entries;
    sql::Statement rows(*db_,
                        "SELECT at_ms, module, balance, reason, settled FROM history "
                        "ORDER BY rowid DESC LIMIT ?1");
    rows.Bind(1, static_cast<std::int64_t>(count));
    while (rows.Step())
        entries.push_back(
            {rows.Int(0), rows.Text(1), rows.Double(2), rows.Text(3), rows.Double(4)});
    // Rows read before the error are still returned; error alone tells that the list is cut short.
    if (rows.Failed())
        Fail("The wallet's history cannot be read", error);
    return entries;
}

}  // namespace lobby
