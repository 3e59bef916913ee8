/*
 * Signs a calculation file by appending a row that covers its calculation records, and reads such
 * rows back. Each row commits to two chains: chainHead ties it to the last calculation row it
 * covers, previousHash to the signature before it. The encoders nest, the signature being made
 * over SignedMessage and the row's hash over that message plus the signature, so a row has to be
 * filled in that order. One column list feeds the schema, the INSERT and the SELECT, and the code
 * that binds and reads values follows its order by position.
 */
#include "signing/SignatureTable.h"

#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "signing/Hex.h"

#include <sodium.h>

namespace velquor::signing {

namespace {

// The first line of every signed message; a new layout gets a new number.
constexpr char kMessageHeader[] = "velquor-signature 1\n";

// Nothing inside the identifier is escaped, so it must not contain a double quote; the callers
// pass table and column constants.
std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

// The table's columns in order; the schema, the INSERT and the SELECT all
// take them from here.
constexpr const char* kColumns[] = {"Records",   "ChainHead",    "SignedAtUtc", "Signer",
                                    "PublicKey", "PreviousHash", "Signature",   "Hash"};

std::string columnList() {
    std::string list;
    for (const char* column : kColumns)
        list += (list.empty() ? "" : ", ") + quoted(column);
    return list;
}

std::string createTableSql() {
    // STRICT as the other tables: a number stays a number and a text a text.
    std::string sql = "CREATE TABLE " + quoted(kSignaturesTable) + " (";
    for (const char* column : kColumns)
        sql += quoted(column) +
               (std::string(column) == "Records" ? " INTEGER NOT NULL, " : " TEXT NOT NULL, ");
    // Each column ends in ", ", so the last two characters are cut before the closing parenthesis.
    sql.resize(sql.size() - 2);
    return sql + ") STRICT";
}

bool hasTable(sqlite::Connection& db, const char* name) {
    sqlite::Statement statement(db,
                                "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    // Unlike an identifier in a FROM clause, the name is compared as a value here and can be
    // bound.
    statement.bindText(1, name);
    return statement.step();
}

// "Name:T<length>:<bytes>\n", as the calculation rows' encoding writes a text.
std::string textLine(const char* name, const std::string& value) {
    // The length counts bytes and comes before the value, so a colon or line break in a signer's
    // name cannot be taken for the start of another field. "Ann" as Signer gives "Signer:T3:Ann"
    // and a line break.
    return std::string(name) + ":T" + std::to_string(value.size()) + ":" + value + "\n";
}

std::string sha256Hex(const std::string& bytes) {
    RequireSodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return HexOf(digest.data(), digest.size());
}

} // namespace

// Field names, order and line ends are all part of the signed bytes; changing any of them makes
// stored signatures and hashes stop matching. With 3 records the second line is "Records:I3".
std::string SignedMessage(const SignatureRow& row) {
    return kMessageHeader + ("Records:I" + std::to_string(row.records) + "\n") +
           textLine("ChainHead", row.chainHead) + textLine("SignedAtUtc", row.signedAtUtc) +
           textLine("Signer", row.signer) + textLine("PublicKey", row.publicKey) +
           textLine("PreviousHash", row.previousHash);
}

std::string SignatureRowEncoding(const SignatureRow& row) {
    return SignedMessage(row) + textLine("Signature", row.signature);
}

std::string SignatureRowHash(const SignatureRow& row) {
    return sha256Hex(SignatureRowEncoding(row));
}

std::vector<SignatureRow> ReadSignatureRows(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    std::vector<SignatureRow> rows;
    if (!hasTable(*db, kSignaturesTable))
        return rows;
    sqlite::Statement select(*db, "SELECT " + columnList() + " FROM " + quoted(kSignaturesTable) +
                                      " ORDER BY rowid");
    while (select.step()) {
        SignatureRow row;
        int column = 0;
        row.records = select.integer(column++);
        // The texts are taken in the order of kColumns after Records, so a column added or moved
        // there must be added or moved here and in the INSERT's binding. A NULL is read as an
        // empty text.
        for (std::string* text : {&row.chainHead, &row.signedAtUtc, &row.signer, &row.publicKey,
                                  &row.previousHash, &row.signature, &row.hash})
            *text = select.text(column++).value_or("");
        rows.push_back(std::move(row));
    }
    return rows;
}

// Follows the chain from an empty previous hash, which the first row must therefore carry. If the
// third of five rows was edited, its recomputed hash differs and 2 is returned, the number of
// whole rows before it. An empty list gives 0, which equals its size and so counts as intact.
std::size_t IntactChainLength(const std::vector<CalculationRow>& rows) {
    std::string previous;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].previousHash != previous || CalculationHash(rows[i]) != rows[i].hash)
            return i;
        previous = rows[i].hash;
    }
    return rows.size();
}

// Works in two stages: the calculation rows are read and checked before the transaction is opened,
// then the head is checked again inside it. A failure on the way throws before commit is reached.
SignatureRow SignCalcFile(const std::string& path, const SigningKey& key,
                          const std::string& signedAtUtc) {
    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    if (rows.empty())
        throw SigningError("The file holds no verifiable records (none was stored with its "
                           "calculation row), so there is nothing to sign.");
    const std::size_t intact = IntactChainLength(rows);
    if (intact < rows.size())
        throw SigningError("The chain of the file's calculations is broken at record " +
                           std::to_string(rows[intact].formulasRowId) +
                           "; a file that does not verify is not signed. Verify it to see why.");

    SignatureRow row;
    row.records = static_cast<std::int64_t>(rows.size());
    row.chainHead = rows.back().hash;
    row.signedAtUtc = signedAtUtc;
    row.signer = key.name();
    row.publicKey = PublicKeyHex(key.publicKey());

    auto db = OpenCalcFileForAppend(path, BusyTimeout());
    sqlite::Transaction transaction(*db);
    // Records are only appended, so the rows read above must still begin the
    // chain; anything else was rewritten meanwhile by other means.
    {
        sqlite::Statement head(*db, "SELECT \"Hash\" FROM " + quoted(kCalculationsTable) +
                                        " ORDER BY rowid LIMIT 1 OFFSET ?1");
        // OFFSET counts from 0, so with 5 records the fifth row is found at offset 4. Rows
        // appended since the reading lie behind it and do not disturb the check; they are not
        // covered by this signature.
        head.bindInteger(1, row.records - 1);
        if (!head.step() || head.text(0).value_or("") != row.chainHead)
            throw SigningError("The file changed while it was being signed; nothing was signed. "
                               "Verify it and sign again.");
    }
    if (!hasTable(*db, kSignaturesTable))
        db->execute(createTableSql());
    {
        sqlite::Statement last(*db, "SELECT \"Hash\" FROM " + quoted(kSignaturesTable) +
                                        " ORDER BY rowid DESC LIMIT 1");
        // Must be known before signing, since the signed message includes it. A newly created
        // table has no row, which leaves it empty for the first signature.
        row.previousHash = last.step() ? last.text(0).value_or("") : std::string();
    }
    const auto signature = key.sign(SignedMessage(row));
    row.signature = HexOf(signature.data(), signature.size());
    // Comes after the signature is set, because the hash covers it too.
    row.hash = SignatureRowHash(row);

    std::string sql =
        "INSERT INTO " + quoted(kSignaturesTable) + " (" + columnList() + ") VALUES (";
    // Placeholders are numbered from 1 to match bindInteger and bindText: the eight columns give
    // ?1 to ?8.
    for (std::size_t i = 1; i <= std::size(kColumns); ++i)
        sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    sqlite::Statement insert(*db, sql + ")");
    int index = 1;
    insert.bindInteger(index++, row.records);
    for (const std::string* text : {&row.chainHead, &row.signedAtUtc, &row.signer, &row.publicKey,
                                    &row.previousHash, &row.signature, &row.hash})
        insert.bindText(index++, *text);
    insert.step();
    transaction.commit();
    return row;
}

} // namespace velquor::signing
