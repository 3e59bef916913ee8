#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velquor::sqlite {

// The version of the SQLite library the program runs with ("3.40.1").
std::string LibraryVersion();

enum class OpenMode {
    Create,    // a new database; the file may exist empty (as a reserved name)
    ReadWrite, // an existing file only
    ReadOnly,  // an existing file, never written
};

// One connection to a database file, closed on destruction. Every failure
// arrives as AppError under the program's engine numbers.
class Connection {
public:
    Connection(const std::string& path, OpenMode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL without parameters or results (pragmas, DDL, transaction control).
    void execute(const std::string& sql);
    // How long a write waits for another writer's lock before it reports.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Closes now, reporting a failure (the destructor cannot).
    void close();
    // The rowid of the row the last INSERT on this connection added.
    long long lastInsertRowId() const;

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    // Throws the AppError for an SQLite result code of this connection.
    [[noreturn]] void fail(int code) const;

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

// A prepared statement: the only way values reach SQL. Finalized on destruction.
class Statement {
public:
    Statement(Connection& connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1.
    void bindText(int index, std::string_view text);
    void bindBlob(int index, std::string_view bytes);
    void bindNull(int index);
    void bindOptionalText(int index, const std::optional<std::string>& text);
    void bindInteger(int index, long long value);
    void bindOptionalReal(int index, const std::optional<double>& value);

    // Advances to the next row: true when there is one, false when done.
    bool step();
    // Makes the statement ready to run again (bindings stay), ending its
    // hold on the file.
    void reset();
    // Columns of the current row, numbered from 0. Asking when there is no
    // current row is error 3021.
    std::optional<std::string> text(int column) const;
    std::string blob(int column) const;
    long long integer(int column) const;
    std::optional<double> real(int column) const; // nullopt for a null
    int columnCount() const;
    // The number of the column named `name`; error 3265 when there is none.
    int columnIndex(const std::string& name) const;

private:
    void checkBind(int code);
    void requireRow() const;

    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
    bool hasRow_ = false;
};

// A write transaction, taken at once (so two writers queue instead of
// deadlocking), rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit(); // error 3219 when already committed

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace velquor::sqlite
