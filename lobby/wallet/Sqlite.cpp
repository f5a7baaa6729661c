/*
 * Puts SQLite's connection and prepared statement under owners that close them. A Connection must
 * outlive its Statements, since each keeps a reference to it and reports failures there. Failure
 * sticks to a Statement: the first one is noted in the Connection and later steps are refused, so
 * a chain of Bind calls ending in Run needs just one check at its end.
 */
#include "lobby/wallet/Sqlite.h"

#include <sqlite3.h>

namespace lobby::sql {

Statement::Statement(Connection& db, std::string_view text) : db_(db) {
    if (!db.ok() || sqlite3_prepare_v2(db.handle(), text.data(), static_cast<int>(text.size()),
                                       &stmt_, nullptr) != SQLITE_OK) {
        Fail();
        // Fail has read the error text by now. After a failed prepare stmt_ is null, which
        // sqlite3_finalize accepts.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

// Only a statement's first failure is noted, so what follows from it cannot replace the real
// cause. With a connection that never opened, the text from opening stays.
bool Statement::Fail() {
    if (!failed_ && db_.ok())
        db_.NoteFailure();
    failed_ = true;
    return false;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, double value) {
    if (stmt_ == nullptr || sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        Fail();
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (stmt_ == nullptr || sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        Fail();
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    // An empty view may have no data: it is still the empty text, never NULL.
    const char* text = value.empty() ? "" : value.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may end before
    // Step.
    if (stmt_ == nullptr || sqlite3_bind_text(stmt_, index, text, static_cast<int>(value.size()),
                                              SQLITE_TRANSIENT) != SQLITE_OK)
        Fail();
    return *this;
}

bool Statement::Step() {
    // After a failed bind the parameter would still be NULL, so the statement must not run.
    if (stmt_ == nullptr || failed_)
        return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        Fail();
    return false;
}

bool Statement::Run() {
    // Step returns false both at the end and on an error, so failed_ gives the answer.
    Step();
    return !failed_;
}

Statement& Statement::Bind(int index, const std::vector<std::uint8_t>& bytes) {
    // An empty blob is still a blob, never NULL.
    static const std::uint8_t kNone = 0;
    const void* data = bytes.empty() ? &kNone : bytes.data();
    if (stmt_ == nullptr || sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()),
                                              SQLITE_TRANSIENT) != SQLITE_OK)
        Fail();
    return *this;
}

double Statement::Double(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::vector<std::uint8_t> Statement::Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return data == nullptr || size <= 0 ? std::vector<std::uint8_t>()
                                        : std::vector<std::uint8_t>(data, data + size);
}

Connection::Connection(const std::string& path, bool create) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (create ? SQLITE_OPEN_CREATE : 0);
    // A failed open usually still yields a handle: its message is read first, then it is closed. A
    // null db_ afterwards is what ok() tests.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        lastError_ = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Connection::~Connection() {
    sqlite3_close(db_);
}

bool Connection::Exec(std::string_view text) {
    // sqlite3_exec needs a terminated string, which a view does not promise.
    std::string statements(text);
    if (db_ == nullptr)
        return false;
    return sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ||
           NoteFailure();
}

void Connection::Rollback() {
    // SQLite ends the transaction itself on some errors; autocommit is then back on and a ROLLBACK
    // would fail.
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::ReadOnly() const {
    return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1;
}

bool Connection::NoteFailure() {
    lastError_ = sqlite3_errmsg(db_);
    const int code = sqlite3_errcode(db_);
    lastBusy_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    return false;
}

}  // namespace lobby::sql
