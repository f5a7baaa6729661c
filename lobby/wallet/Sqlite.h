// The little of SQLite the wallet needs: a connection and prepared statements that bind
// their parameters, each closed by its owner. Errors come back as SQLite's own text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lobby::sql {

class Connection;

class Statement {
  public:
    Statement(Connection& db, std::string_view text);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Parameters are numbered from 1.
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const std::vector<std::uint8_t>& bytes);
    // True while a row is there; false at the end or on an error (see Failed).
    bool Step();
    // Runs a statement that returns no rows.
    bool Run();
    bool Failed() const { return failed_; }

    double Double(int column) const;
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;

  private:
    bool Fail();

    Connection& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

class Connection {
  public:
    // Opens the file, creating it only when create is set; ok() tells whether it could.
    explicit Connection(const std::string& path, bool create = true);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    // Runs statements without parameters.
    bool Exec(std::string_view text);
    // SQLite's text for the last failure on this connection, kept until the next one:
    // finalizing or rolling back would otherwise clear it.
    const std::string& LastError() const { return lastError_; }
    // Notes SQLite's text for what just failed; false.
    bool NoteFailure();
    // Rolls back the open transaction, if any, keeping the last failure as it was.
    void Rollback();
    // True when the file could only be opened for reading.
    bool ReadOnly() const;
    // True when the last failure was another connection's lock on the file.
    bool LastFailureWasBusy() const { return lastBusy_; }

  private:
    sqlite3* db_ = nullptr;
    std::string lastError_;
    bool lastBusy_ = false;
};

}  // namespace lobby::sql
