#pragma once

#include "calcfile/CalcRecord.h"
#include "calcfile/Sqlite.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace velquor {

// The template's file name: hidden (dot-prefixed) in the per-user data directory.
inline constexpr char kTemplateFileName[] = ".FormulaTemplate.MDB";

// How long an append waits for another program that is writing the same file.
inline constexpr std::chrono::milliseconds kBusyTimeout{5000};

// The wait the programs use: kBusyTimeout, or the milliseconds named by the
// environment variable VELQUOR_LOCK_WAIT_MS. The tests that lock a file on
// purpose set it, to see the refusal without waiting out the full time.
std::chrono::milliseconds BusyTimeout();

// Builds the template at `templatePath`: the table "Formulas" in one
// transaction, compacted. It is built under a temporary name in the same
// directory and renamed into place, so the path never holds half a template
// and no temporary file stays behind, even when building fails.
void CreateTemplate(const std::string& templatePath);

// Creates the template when no file (hidden ones included) is at the path,
// and builds it again when the file there is not a sound, empty template.
void EnsureTemplate(const std::string& templatePath);

// Creates the template when no file (hidden ones included) is at the path;
// a file that is there is left as it is. The start does only this: the file
// is checked by EnsureTemplate when a new calculation file is made from it.
void CreateMissingTemplate(const std::string& templatePath);

// Makes a new calculation file at `path` as a byte copy of the template.
// Fails (and leaves nothing at `path`) when a file is already there, the copy
// cannot be completed or the copy does not open as a calculation file.
void CreateCalcFile(const std::string& path, const std::string& templatePath);

// The same, but a file already at `path` is not a failure: false then, and
// the file is left as it is. The file is built beside `path` and put in place
// in one step that fails if anything is there, so of several programs making
// the same new file at once exactly one makes it, the others find it whole
// (and append to it), and no program ever sees a half-made copy.
bool CreateCalcFileIfAbsent(const std::string& path, const std::string& templatePath);

// Opens an existing calculation file after checking it is one: error 3343
// for an empty file, a file that is not an SQLite database or another
// program's database, 3078 when the table "Formulas" is missing, 3051 when
// the file holds a trigger or a view (commands of its own), 3265 when a field
// of "Formulas" is missing and 3259 when one is of another type or the table
// has a field we do not write. Other tables are left alone. The connection
// never runs the file's triggers or views, whatever the file holds.
std::unique_ptr<sqlite::Connection>
OpenCalcFile(const std::string& path, sqlite::OpenMode mode,
             std::chrono::milliseconds busyTimeout = BusyTimeout());

// Appends `record` to the file in one transaction: a crash or a full disk
// part-way leaves the file as it was. Waits up to `busyTimeout` for another
// writer, then fails with 3218. A file whose permissions forbid writing is
// not written even by a user who could (error 3027).
void AppendCalcRecord(const std::string& path, const CalcRecord& record,
                      std::chrono::milliseconds busyTimeout = BusyTimeout());

// The two halves of an append, for writers that add more to the same
// transaction: the file opened for writing (read-only when its permissions
// forbid writing, so the engine reports 3027), and the INSERT of `record`
// into "Formulas", which returns the new record's rowid.
std::unique_ptr<sqlite::Connection> OpenCalcFileForAppend(const std::string& path,
                                                          std::chrono::milliseconds busyTimeout);
std::int64_t InsertCalcRecord(sqlite::Connection& db, const CalcRecord& record);

} // namespace velquor
