/*
 * Exercises the thin layer over SQLite directly, on a small two-column table in a temporary
 * database. The tests check that failures arrive as AppError with the engine's numbers, that bound
 * values come back unchanged, and that a transaction left without a commit is undone.
 */
#include "calcfile/Sqlite.h"
#include "calcfile/EngineErrors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace velquor::sqlite {
namespace {

// Returns the number of the AppError that `action` throws, or 0 when it throws nothing. Other
// exceptions pass through and fail the test.
int numberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override { db.execute("CREATE TABLE T (A TEXT, B BLOB)"); }
    // `dir` is declared before `db` so that it exists when the database is opened in it and
    // outlives the connection.
    testing::TempDir dir;
    Connection db{dir.file("w.db"), OpenMode::Create};
};

TEST_F(SqliteWrapper, ReportsTheEngineConditionsUnderTheirNumbers) {
    EXPECT_EQ(numberOf([&] {
                  Statement s(db, "SELECT A FROM T");
                  s.step();
                  // The table is empty, so step finds no row and there is nothing to read a column
                  // from.
                  s.text(0);
              }),
              engine::NoCurrentRecord);
    EXPECT_EQ(numberOf([&] { Statement s(db, "SELECT A FROM Missing"); }), engine::TableMissing);
    EXPECT_EQ(numberOf([&] { Statement s(db, "SELECT Nope FROM T"); }), engine::NoSuchField);
    EXPECT_EQ(numberOf([&] { Statement(db, "SELECT A FROM T").columnIndex("Nope"); }),
              engine::NoSuchField);
    EXPECT_EQ(numberOf([&] {
                  Transaction t(db);
                  t.commit();
                  t.commit();
              }),
              engine::InvalidOperation);
    testing::WriteBytes(dir.file("text.db"), std::string(2048, 'x'));
    EXPECT_EQ(numberOf([&] {
                  Connection text(dir.file("text.db"), OpenMode::ReadWrite);
                  // SQLite may not read a file until the first statement needs it, so opening
                  // alone need not fail.
                  text.execute("SELECT * FROM sqlite_schema");
              }),
              engine::NotADatabase);
}

TEST_F(SqliteWrapper, ValuesTravelOnlyAsBoundParameters) {
    // Pasted into the SQL, this text would close the literal and drop the table; bound, it is
    // stored as plain text.
    const std::string hostile = "x'); DROP TABLE T; --";
    Statement insert(db, "INSERT INTO T (A, B) VALUES (?1, ?2)");
    insert.bindText(1, hostile);
    insert.bindBlob(2, std::string("\0\x80", 2));
    insert.step();
    Statement select(db, "SELECT A, B FROM T");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.text(0), std::optional<std::string>(hostile));
    EXPECT_EQ(select.blob(1), std::string("\0\x80", 2));
    // Columns count from 0, whereas the parameters bound above count from 1.
    EXPECT_EQ(select.columnIndex("B"), 1);
}

TEST_F(SqliteWrapper, AnUncommittedTransactionIsRolledBack) {
    {
        Transaction t(db);
        db.execute("INSERT INTO T (A) VALUES ('lost')");
    }
    // The count uses the same connection, which would see its own uncommitted row, so 0 means that
    // the end of the block really rolled it back.
    Statement count(db, "SELECT count(*) FROM T");
    count.step();
    EXPECT_EQ(count.integer(0), 0);
}

} // namespace
} // namespace velquor::sqlite
