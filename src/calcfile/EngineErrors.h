#pragma once

#include "base/AppError.h"

#include <string>

namespace velquor::engine {

// The database conditions the program reacts to, under the numbers its
// handlers test. A message shows the number before the description; every
// condition keeps the number the program has always shown for it, as users'
// notes and earlier reports of these messages quote it.
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DiskFull = 3026;
inline constexpr int ReadOnly = 3027;
inline constexpr int DiskError = 3043;
inline constexpr int CannotOpen = 3051;
inline constexpr int TableMissing = 3078;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int FieldDefinedTwice = 3191;
inline constexpr int Locked = 3218;
inline constexpr int InvalidOperation = 3219;
inline constexpr int InvalidFieldType = 3259;
inline constexpr int NoSuchField = 3265;
inline constexpr int NotADatabase = 3343;
inline constexpr int Other = 3000;

AppError noCurrentRecord();
AppError tableMissing(const std::string& table);
AppError invalidOperation();
AppError noSuchField(const std::string& field);
AppError notADatabase(const std::string& path);
// The engine would not switch off a file's own commands: we do not go on.
AppError cannotSecure(const std::string& path);
// The file holds something that runs by itself ("trigger", "view").
AppError actsByItself(const std::string& path, const std::string& kind, const std::string& name);
// A field of our table that is missing or is not of its kind.
AppError fieldMissing(const std::string& path, const std::string& table, const std::string& field);
AppError fieldMistyped(const std::string& path, const std::string& table, const std::string& field,
                       const std::string& expectedType);
AppError unexpectedField(const std::string& path, const std::string& table,
                         const std::string& field);

// An error code of SQLite (with its message) in the program's terms.
AppError fromSqlite(int code, const std::string& message, const std::string& path);

} // namespace velquor::engine
