/*
 * Builds the AppError values for failed work on a calculation file, pairing a condition's number
 * with text that names the path, table or field where one is known. Code that finds a condition
 * itself can call the small builders directly, while a SQLite failure goes through fromSqlite,
 * which chooses by result code and, failing that, by the wording of the message. The functions
 * return the error rather than throw it and keep no state between calls.
 */
#include "calcfile/EngineErrors.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>

namespace velquor::engine {

AppError noCurrentRecord() {
    return {NoCurrentRecord, "No current record."};
}

AppError tableMissing(const std::string& table) {
    return {TableMissing, "Cannot find the input table or query '" + table + "'."};
}

AppError invalidOperation() {
    return {InvalidOperation, "Invalid operation."};
}

AppError noSuchField(const std::string& field) {
    return {NoSuchField, "Item not found in this collection: '" + field + "'."};
}

AppError notADatabase(const std::string& path) {
    return {NotADatabase, "Unrecognized database format '" + path + "'."};
}

AppError cannotSecure(const std::string& path) {
    return {CannotOpen, "Cannot open the file '" + path +
                            "': the database engine would not switch off the file's own commands."};
}

// The number is CannotOpen, as in cannotSecure and for SQLITE_CANTOPEN, so a handler that tests
// numbers cannot tell these apart; the text alone does.
AppError actsByItself(const std::string& path, const std::string& kind, const std::string& name) {
    return {CannotOpen, path + " contains a " + kind +
                            "; Velquor does not open files that run their own commands (" + kind +
                            " '" + name + "')."};
}

AppError fieldMissing(const std::string& path, const std::string& table, const std::string& field) {
    return {NoSuchField, "The table '" + table + "' of " + path + " has no field '" + field + "'."};
}

AppError fieldMistyped(const std::string& path, const std::string& table, const std::string& field,
                       const std::string& expectedType) {
    return {InvalidFieldType, "The field '" + field + "' of the table '" + table + "' of " + path +
                                  " is not of the type " + expectedType + "."};
}

AppError unexpectedField(const std::string& path, const std::string& table,
                         const std::string& field) {
    return {InvalidFieldType, "The table '" + table + "' of " + path +
                                  " has a field Velquor does not write: '" + field + "'."};
}

namespace {

// Free space far beyond any record we write.
constexpr unsigned long long kRoomForARecord = 64ULL << 20;

// The path is made absolute because a bare file name has no parent directory to ask about. When
// the free space cannot be read the answer is false, and fromSqlite then reports a full disk.
bool hasRoomBeside(const std::string& path) {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::absolute(path, error).parent_path();
    const auto space = std::filesystem::space(directory, error);
    return !error && space.available > kRoomForARecord;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// What prepare says when the SQL names something the file lacks.
std::optional<AppError> missingName(const std::string& message) {
    // The number given to substr is the prefix's length, so "no such table: Formulas" leaves
    // "Formulas"; the two must change together.
    if (startsWith(message, "no such table: "))
        return tableMissing(message.substr(15));
    if (startsWith(message, "no such column: "))
        return noSuchField(message.substr(16));
    return std::nullopt;
}

} // namespace

AppError fromSqlite(int code, const std::string& message, const std::string& path) {
    // The low byte is the primary result code, with extended detail above it: SQLITE_IOERR_READ,
    // 266, becomes 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return notADatabase(path);
    case SQLITE_FULL:
        // SQLite also says "full" when a damaged header claims the file
        // already holds the most pages it may: with room on the disk, the
        // file is at fault, not the disk.
        if (hasRoomBeside(path))
            return notADatabase(path);
        return {DiskFull, "Not enough space on disk."};
    case SQLITE_READONLY:
        return {ReadOnly, "Cannot update. Database or object is read-only."};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Locked, "Could not update; currently locked by another program."};
    // The length CHECKs that CreateTableSql puts on text fields fail as constraints, hence a
    // message about field size.
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
        return {FieldTooSmall,
                "The field is too small to accept the amount of data you attempted to add."};
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {CannotOpen, "Cannot open the file '" + path + "'."};
    case SQLITE_IOERR:
        return {DiskError, "Disk or network error."};
    case SQLITE_MISUSE:
        return invalidOperation();
    default:
        // SQLite gives an unknown table or column the general SQLITE_ERROR, so the message is what
        // tells them apart.
        if (auto named = missingName(message))
            return *named;
        return {Other, message};
    }
}

} // namespace velquor::engine
