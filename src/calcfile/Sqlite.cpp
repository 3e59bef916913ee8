#include "calcfile/Sqlite.h"

#include "calcfile/EngineErrors.h"

#include <sqlite3.h>

namespace velquor::sqlite {

std::string LibraryVersion() {
    return sqlite3_libversion();
}

namespace {

int openFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::Create:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case OpenMode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case OpenMode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    }
    return SQLITE_OPEN_READONLY;
}

// A calculation file may come from someone else: nothing stored in it may
// run when we read or append. Triggers and views are the schema's own
// commands; DEFENSIVE forbids writes to the schema and other corruptions by
// SQL; an untrusted schema may call only harmless functions; and a
// double-quoted name that does not exist is an error, not a string literal
// (which would show a column's name as its value).
struct ConfigSetting {
    int option;
    int value;
};
constexpr ConfigSetting kUntrustedFileSettings[] = {
    {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    {SQLITE_DBCONFIG_DEFENSIVE, 1},      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    {SQLITE_DBCONFIG_DQS_DML, 0},        {SQLITE_DBCONFIG_DQS_DDL, 0},
};

// True when every setting took; SQLite reports the state it ends in.
bool lockDown(sqlite3* db) {
    for (const ConfigSetting& setting : kUntrustedFileSettings) {
        int state = -1;
        if (sqlite3_db_config(db, setting.option, setting.value, &state) != SQLITE_OK ||
            state != setting.value)
            return false;
    }
    return true;
}

} // namespace

Connection::Connection(const std::string& path, OpenMode mode) : path_(path) {
    // NOMUTEX: a connection never leaves the thread that opened it.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, openFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw engine::fromSqlite(rc, message, path_);
    }
    sqlite3_extended_result_codes(db_, 1);
    if (!lockDown(db_)) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw engine::cannotSecure(path_);
    }
}

Connection::~Connection() {
    // sqlite3_close_v2 defers the close until any forgotten statement is
    // finalized; with RAII statements there are none.
    if (db_)
        sqlite3_close_v2(db_);
}

void Connection::close() {
    if (!db_)
        return;
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK)
        fail(rc);
    db_ = nullptr;
}

long long Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

void Connection::fail(int code) const {
    throw engine::fromSqlite(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), path_);
}

void Connection::execute(const std::string& sql) {
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

void Connection::setBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

Statement::Statement(Connection& connection, const std::string& sql) : connection_(connection) {
    const int rc = sqlite3_prepare_v2(connection.handle(), sql.c_str(),
                                      static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::checkBind(int code) {
    if (code != SQLITE_OK)
        connection_.fail(code);
}

void Statement::bindText(int index, std::string_view text) {
    // An empty view still binds a zero-length text, never a null.
    checkBind(sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(),
                                static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void Statement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob is stored as such, not as null.
    checkBind(bytes.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                            : sqlite3_bind_blob(stmt_, index, bytes.data(),
                                                static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

void Statement::bindNull(int index) {
    checkBind(sqlite3_bind_null(stmt_, index));
}

void Statement::bindOptionalText(int index, const std::optional<std::string>& text) {
    if (text)
        bindText(index, *text);
    else
        bindNull(index);
}

void Statement::bindInteger(int index, long long value) {
    checkBind(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::bindOptionalReal(int index, const std::optional<double>& value) {
    checkBind(value ? sqlite3_bind_double(stmt_, index, *value) : sqlite3_bind_null(stmt_, index));
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return hasRow_ = true;
    hasRow_ = false;
    if (rc == SQLITE_DONE)
        return false;
    connection_.fail(rc);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    hasRow_ = false;
}

void Statement::requireRow() const {
    if (!hasRow_)
        throw engine::noCurrentRecord();
}

std::optional<std::string> Statement::text(int column) const {
    requireRow();
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return std::string(data ? data : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string Statement::blob(int column) const {
    requireRow();
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return std::string(data ? data : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

long long Statement::integer(int column) const {
    requireRow();
    return sqlite3_column_int64(stmt_, column);
}

std::optional<double> Statement::real(int column) const {
    requireRow();
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(stmt_, column);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

int Statement::columnIndex(const std::string& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (sqlite3_column_name(stmt_, i) == name)
            return i;
    throw engine::noSuchField(name);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!open_)
        return;
    try {
        connection_.execute("ROLLBACK");
    } catch (...) {
        // A failed rollback leaves the journal behind; the next opening of
        // the file rolls it back, so nothing half-written survives.
    }
}

void Transaction::commit() {
    if (!open_)
        throw engine::invalidOperation();
    connection_.execute("COMMIT");
    open_ = false;
}

} // namespace velquor::sqlite
