#include "calcfile/CalcFile.h"

#include "calcfile/EngineErrors.h"
#include "calcfile/FormulasTable.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdlib.h>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velquor {

namespace fs = std::filesystem;

namespace {

AppError fileError(const std::string& path, const std::string& reason) {
    return AppError(engine::CannotOpen, "Cannot create the file '" + path + "': " + reason + ".");
}

// A fresh, uniquely named file beside `path`, for building in private.
std::string reserveTemporaryName(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    std::string name = (dir / ".~TemDB.XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw fileError(name, std::strerror(errno));
    ::close(fd);
    return name;
}

void buildTemplate(const std::string& path) {
    sqlite::Connection db(path, sqlite::OpenMode::Create);
    {
        sqlite::Transaction transaction(db);
        db.execute("PRAGMA application_id = " + std::to_string(kCalcFileApplicationId));
        db.execute("PRAGMA user_version = " + std::to_string(kCalcFileFormatVersion));
        db.execute(CreateTableSql({kFormulasTable, FormulasFields()}));
        transaction.commit();
    }
    db.execute("VACUUM");
    db.close();
    // mkstemp made the file private; calculation files copied from the
    // template should get the user's usual permissions instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    fs::permissions(path, static_cast<fs::perms>(0666 & ~mask));
}

bool isEmptyFile(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && size == 0;
}

bool writeForbidden(const std::string& path) {
    std::error_code error;
    const fs::perms perms = fs::status(path, error).permissions();
    const fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return !error && (perms & anyWrite) == fs::perms::none;
}

long long pragmaValue(sqlite::Connection& db, const char* pragma) {
    sqlite::Statement statement(db, std::string("PRAGMA ") + pragma);
    return statement.step() ? statement.integer(0) : 0;
}

void requireFormulasTable(sqlite::Connection& db) {
    sqlite::Statement statement(
        db,
        "SELECT sql LIKE 'CREATE VIRTUAL%' FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    statement.bindText(1, kFormulasTable);
    if (!statement.step())
        throw engine::tableMissing(kFormulasTable);
    // A virtual table runs a module's code on every read and write.
    if (statement.integer(0) != 0)
        throw engine::actsByItself(db.path(), "virtual table", kFormulasTable);
}

// Triggers and views are commands the file carries with it. The engine is
// told not to run them, but a file that holds them was made to act, and we
// say so rather than work on it. Other tables are allowed: they are data.
void refuseWhatActs(sqlite::Connection& db) {
    sqlite::Statement statement(db, "SELECT type, name FROM sqlite_schema "
                                    "WHERE type IN ('trigger', 'view') ORDER BY rowid LIMIT 1");
    if (statement.step())
        throw engine::actsByItself(db.path(), statement.text(0).value_or(""),
                                   statement.text(1).value_or(""));
}

bool sameIgnoringCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// "Formulas" holds exactly our fields with their types. A missing field
// would read as null everywhere; a field of another type, or one we do not
// write (a generated one can compute anything), is not our table.
void requireFormulasFields(sqlite::Connection& db) {
    sqlite::Statement columns(db, "SELECT name, type, hidden FROM pragma_table_xinfo(?1)");
    columns.bindText(1, kFormulasTable);
    std::map<std::string, std::string> typeOf;
    while (columns.step()) {
        const std::string name = columns.text(0).value_or("");
        if (columns.integer(2) != 0)
            throw engine::unexpectedField(db.path(), kFormulasTable, name);
        typeOf[name] = columns.text(1).value_or("");
    }
    for (const FieldDefinition& field : FormulasFields()) {
        auto found = typeOf.find(field.name);
        if (found == typeOf.end())
            throw engine::fieldMissing(db.path(), kFormulasTable, field.name);
        if (!sameIgnoringCase(found->second, SqlTypeOf(field.type)))
            throw engine::fieldMistyped(db.path(), kFormulasTable, field.name,
                                        SqlTypeOf(field.type));
        typeOf.erase(found);
    }
    if (!typeOf.empty())
        throw engine::unexpectedField(db.path(), kFormulasTable, typeOf.begin()->first);
}

void bindRecord(sqlite::Statement& insert, const CalcRecord& record) {
    int index = 1;
    insert.bindBlob(index++, record.equation);
    insert.bindOptionalText(index++, record.equationDescription);
    insert.bindOptionalText(index++, record.equationSize);
    for (const StoredSlot& slot : record.storedSlots) {
        insert.bindOptionalText(index++, slot.variable);
        insert.bindOptionalText(index++, slot.value);
        insert.bindOptionalText(index++, slot.meas);
        insert.bindOptionalText(index++, slot.description);
    }
    insert.bindOptionalText(index++, record.comments);
}

std::string insertSql() {
    std::string sql = std::string("INSERT INTO \"") + kFormulasTable + "\" (" +
                      FormulasColumnList() + ") VALUES (";
    for (std::size_t i = 1; i <= FormulasFields().size(); ++i)
        sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return sql + ")";
}

} // namespace

void CreateTemplate(const std::string& templatePath) {
    const std::string building = reserveTemporaryName(templatePath);
    try {
        buildTemplate(building);
        fs::rename(building, templatePath);
    } catch (...) {
        std::error_code ignored;
        fs::remove(building, ignored);
        fs::remove(building + "-journal", ignored);
        throw;
    }
}

// A template is sound when it opens as one of our files, its pages check out
// and it holds no record: every new file is a copy of it, so a template
// truncated, overwritten or filled by accident would spoil each one.
bool isSoundTemplate(const std::string& templatePath) {
    try {
        auto db = OpenCalcFile(templatePath, sqlite::OpenMode::ReadOnly);
        sqlite::Statement check(*db, "PRAGMA quick_check");
        if (!check.step() || check.text(0) != std::optional<std::string>("ok"))
            return false;
        sqlite::Statement count(*db,
                                std::string("SELECT count(*) FROM \"") + kFormulasTable + "\"");
        return count.step() && count.integer(0) == 0;
    } catch (const AppError&) {
        return false;
    }
}

namespace {

bool templateIsThere(const std::string& templatePath) {
    std::error_code error;
    return fs::exists(fs::symlink_status(templatePath, error));
}

} // namespace

void EnsureTemplate(const std::string& templatePath) {
    if (!templateIsThere(templatePath) || !isSoundTemplate(templatePath))
        CreateTemplate(templatePath);
}

void CreateMissingTemplate(const std::string& templatePath) {
    if (!templateIsThere(templatePath))
        CreateTemplate(templatePath);
}

namespace {

// Puts the finished file `built` at `path` unless a file is there already; false
// then. A hard link is made exclusively, so the new file appears whole or not
// at all, and of two programs making it at once exactly one succeeds. Where
// the file system has no hard links, a rename that refuses to replace does
// the same.
bool publishExclusively(const std::string& built, const std::string& path) {
    if (::link(built.c_str(), path.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const int linkError = errno;
    if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw fileError(path, std::strerror(linkError));
}

} // namespace

bool CreateCalcFileIfAbsent(const std::string& path, const std::string& templatePath) {
    // The copy is made and checked under a private name beside `path`, so no
    // other program ever opens it half-written.
    const std::string building = reserveTemporaryName(path);
    try {
        std::error_code error;
        if (!fs::copy_file(templatePath, building, fs::copy_options::overwrite_existing, error))
            throw fileError(path, error.message());
        // The copy must open as a calculation file; one that does not is not
        // put in place to fail at every later use.
        OpenCalcFile(building, sqlite::OpenMode::ReadOnly);
        // mkstemp made the file private; a calculation file gets the user's
        // usual permissions, as a file the program created directly would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        fs::permissions(building, static_cast<fs::perms>(0666 & ~mask));
        const bool created = publishExclusively(building, path);
        fs::remove(building, error);
        return created;
    } catch (...) {
        std::error_code ignored;
        fs::remove(building, ignored);
        throw;
    }
}

void CreateCalcFile(const std::string& path, const std::string& templatePath) {
    if (!CreateCalcFileIfAbsent(path, templatePath))
        throw fileError(path, std::make_error_code(std::errc::file_exists).message());
}

std::chrono::milliseconds BusyTimeout() {
    const char* text = std::getenv("VELQUOR_LOCK_WAIT_MS");
    if (!text)
        return kBusyTimeout;
    const std::string_view digits(text);
    std::chrono::milliseconds::rep milliseconds = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
    if (error != std::errc() || end != digits.data() + digits.size() || milliseconds < 0)
        return kBusyTimeout;
    return std::chrono::milliseconds(milliseconds);
}

std::unique_ptr<sqlite::Connection> OpenCalcFile(const std::string& path, sqlite::OpenMode mode,
                                                 std::chrono::milliseconds busyTimeout) {
    // SQLite takes an empty file for an empty database; for us it is not one.
    if (isEmptyFile(path))
        throw engine::notADatabase(path);
    auto db = std::make_unique<sqlite::Connection>(path, mode);
    // Even reading the header waits while another program commits.
    db->setBusyTimeout(busyTimeout);
    if (pragmaValue(*db, "application_id") != kCalcFileApplicationId)
        throw engine::notADatabase(path);
    refuseWhatActs(*db);
    requireFormulasTable(*db);
    requireFormulasFields(*db);
    return db;
}

std::unique_ptr<sqlite::Connection> OpenCalcFileForAppend(const std::string& path,
                                                          std::chrono::milliseconds busyTimeout) {
    const auto mode =
        writeForbidden(path) ? sqlite::OpenMode::ReadOnly : sqlite::OpenMode::ReadWrite;
    return OpenCalcFile(path, mode, busyTimeout);
}

std::int64_t InsertCalcRecord(sqlite::Connection& db, const CalcRecord& record) {
    sqlite::Statement insert(db, insertSql());
    bindRecord(insert, record);
    insert.step();
    return db.lastInsertRowId();
}

void AppendCalcRecord(const std::string& path, const CalcRecord& record,
                      std::chrono::milliseconds busyTimeout) {
    auto db = OpenCalcFileForAppend(path, busyTimeout);
    sqlite::Transaction transaction(*db);
    InsertCalcRecord(*db, record);
    transaction.commit();
}

} // namespace velquor
