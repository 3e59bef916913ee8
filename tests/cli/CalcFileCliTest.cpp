// velquor-cli end to end on calculation files: the program is run as a user
// would run it (no shell), in a private data directory.
#include "base/Utf8Text.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// What one run of the program left behind. The status is its exit code, 127 when it could not be
// started, or -1 when it did not exit by itself, for instance when a signal ended it.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Each test gets its own temporary directory, which holds the calculation file, the program's data
// directory and the captured output. Several runs within a test share all three, so a later run
// sees what an earlier one stored.
class Cli : public ::testing::Test {
protected:
    // Forks, points the child's stdout and stderr at two files, executes the program and waits for
    // it to end before reading both files back. The next call overwrites the two files, so the
    // texts are returned as copies. Arguments reach the program exactly as given, with no quoting
    // or expansion.
    CliRun run(std::vector<std::string> args) {
        // The program's path becomes argument 0, which execv below takes as the file to execute.
        args.insert(args.begin(), VELQUOR_CLI);
        const std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
        const std::string home = dir.file("data");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // Applied after the two settings above, so an entry here with the same name replaces
            // them.
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            // O_TRUNC matters because each run reuses these files: without it a short output would
            // keep the tail of a longer earlier one.
            dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            std::vector<char*> argv;
            // execv wants pointers to writable characters, ended by a null pointer. They point
            // into the strings of args, which must therefore stay alive and unchanged until the
            // call.
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached when execv fails, since it does not return on success. _exit skips
            // destructors and exit handlers, so the forked copy of the test neither removes the
            // temporary directory nor goes on running tests.
            _exit(127);
        }
        int status = 0;
        // The output files are complete once the child has ended, so the wait has to come before
        // they are read.
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(outPath),
                ReadBytes(errPath)};
    }
    // Solves ac1 with the drag factor in box 1 and appends the result to the test's file. The
    // answer a lands in slot 0; a drag of 0.2 stores 0.2 x 9.81 = 1.962.
    CliRun addAc1(const std::string& drag, const std::string& comment) {
        return run({"solve", "ac1", "--set", "1=" + drag, "--add-to", file, "--comment", comment});
    }
    // Set in the program's environment besides the private data directory.
    std::vector<std::pair<std::string, std::string>> environment;
    // Must stay declared before the file path: members are initialised in declaration order, and
    // the path is made from this directory.
    testing::TempDir dir;
    std::string file = dir.file("case.vqx");
};

TEST_F(Cli, ThreeAdditionsDumpInOrder) {
    for (const char* drag : {"0.1", "0.2", "0.3"}) {
        const CliRun r = addAc1(drag, std::string("drag ") + drag);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const CliRun dump = run({"dump", file, "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // A text that is not found gives npos, the largest size_t. Once the third is known to be
    // present, a missing first or second fails one of the two comparisons below, so they need no
    // check of their own.
    const std::size_t first = dump.out.find("\"comments\":\"drag 0.1\"");
    const std::size_t second = dump.out.find("\"comments\":\"drag 0.2\"");
    const std::size_t third = dump.out.find("\"comments\":\"drag 0.3\"");
    ASSERT_NE(third, std::string::npos) << dump.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // rfind with position 0 can match at the very start alone, which makes it a test for a prefix.
    EXPECT_EQ(dump.out.rfind("{\"file\":", 0), 0u);
    EXPECT_NE(dump.out.find("{\"index\":1,\"symbol\":\"f\",\"value\":\"0.3\",\"unit\":\"\""),
              std::string::npos)
        << dump.out;
    // each record carries its calculation row
    for (const char* member :
         {"\"calculation\":{\"key\":\"ac1\",", "\"system\":\"metric\",\"speed_mode\":\"mph-kph\"",
          "\"program_version\":\"1.2.0\"", "\"solved_slots\":[0],\"results\":[",
          "{\"index\":1,\"text\":\"0.3\",\"number\":0.3,\"result_box\":false}"})
        EXPECT_NE(dump.out.find(member), std::string::npos) << member << "\n" << dump.out;
    const CliRun csv = run({"dump", file, "--csv"});
    // The header is compared whole, including its CRLF line end, so a renamed, added or moved
    // column fails here.
    EXPECT_EQ(csv.out.rfind("record,caption,comments,index,symbol,value,unit,description,key,"
                            "category,system,speed_mode,program_version,stored_at_utc,number,"
                            "result,uncertainty_json,hash,previous_hash\r\n",
                            0),
              0u);
    EXPECT_NE(csv.out.find(",1,f,0.3,,Drag Factor (coefficient of "
                           "friction),ac1,Acceleration,metric,mph-kph,1.2.0,"),
              std::string::npos)
        << csv.out;
    // Finds a line that starts with record number 3, which shows that the last addition reached
    // the CSV as well.
    EXPECT_NE(csv.out.find("\r\n3,"), std::string::npos) << csv.out;
    // the template went to the private data directory, hidden
    bool hiddenTemplate = false;
    // Searches the whole data directory, so the test does not depend on the subfolder the program
    // picks for its template.
    for (const auto& e : fs::recursive_directory_iterator(dir.file("data")))
        hiddenTemplate |= e.path().filename() == ".FormulaTemplate.MDB";
    EXPECT_TRUE(hiddenTemplate);
}

TEST_F(Cli, DumpRefusesAFileThatIsNotOurs) {
    // Writes plain text where the calculation file would be. The dump must then fail with status 1
    // and leave stdout empty, so a caller reading the JSON gets no partial output.
    testing::WriteBytes(file, "plain text\n");
    const CliRun r = run({"dump", file, "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(file + " is not a valid Velquor database"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Cli, AReadOnlyFileGivesAClearErrorAndLosesNothing) {
    ASSERT_EQ(addAc1("0.1", "kept").status, 0);
    // Takes away the write permission but leaves reading allowed, because the test itself reads
    // the file again below to compare bytes and count records.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = ReadBytes(file);
    const CliRun r = addAc1("0.2", "refused");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(CountCalcRecords(file), 1);
}

TEST_F(Cli, AFileLockedByAnotherWriterGivesAClearErrorAndLosesNothing) {
    ASSERT_EQ(addAc1("0.1", "kept").status, 0);
    const std::string before = ReadBytes(file);
    {
        // Stands in for a second program. The transaction, and with it the lock, lasts until the
        // ROLLBACK below, so the whole run of velquor-cli falls inside it.
        sqlite::Connection other(file, sqlite::OpenMode::ReadWrite);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or write
        // and leave the file free for the run.
        other.execute("BEGIN EXCLUSIVE");
        // The library's tests see the full wait; here a short one will do.
        environment = {{"VELQUOR_LOCK_WAIT_MS", "300"}};
        const auto start = std::chrono::steady_clock::now();
        const CliRun r = addAc1("0.2", "waited");
        // Ending before kBusyTimeout shows that the 300 ms from the environment was used in place
        // of the library's full wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kBusyTimeout);
        // Later runs in this test should get the normal wait again.
        environment.clear();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("locked"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        other.execute("ROLLBACK");
    }
    // Compared after the other connection has closed. It wrote nothing and rolled back, so a
    // difference would come from the refused run.
    EXPECT_EQ(ReadBytes(file), before);
    ASSERT_EQ(addAc1("0.2", "retried").status, 0);
    const auto records = ReadCalcRecords(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].comments, std::optional<std::string>("retried"));
}

// Only a calculation that wrote a result is added; anything else is refused
// with the reason, and the file keeps what it had.
TEST_F(Cli, ACalculationWithoutAResultIsNotAdded) {
    ASSERT_EQ(addAc1("0.1", "kept").status, 0);
    const std::string before = ReadBytes(file);
    // Two ways to end without a result: a negative number under a square root, and a value that
    // cannot be solved for. The arguments leave out the file, which the loop appends to each.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } refused[] = {
        {{"solve", "sp1", "--set", "1=20", "--set", "2=-0.7"},
         "the calculation ended with the message \"Cannot take the Sqare root of a negative "
         "number\""},
        {{"solve", "ac3", "--set", "0=2", "--set", "1=39", "--set", "2=10"},
         "the calculation ended with the message \"You cannot calculate for 't'\""},
    };
    for (const auto& row : refused) {
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--add-to", file, "--comment", "stale"});
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 1) << args[1];
        // Matches the message as one piece up to its newline, so the reason, the promise that
        // nothing was added and the file name must appear together and in this order.
        const std::string reason =
            "velquor-cli solve: \"Add to File\" is not enabled: " + std::string(row.reason) +
            "; nothing was added to " + file + "\n";
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(CountCalcRecords(file), 1);
}

// `verify` on a file of three calculations, as stored and after each kind of
// tampering an examiner must be told about.
TEST_F(Cli, VerifyNamesEveryKindOfTampering) {
    // Each case lists SQL to run on three fresh records, the exit status of verify and texts its
    // output must contain. Record 2 has a drag of 0.2, hence the expected "1.962". Removing record
    // 2 from both tables leaves record 3 pointing at a predecessor that is gone, so record 3 is
    // the one reported. The swap goes through -3 because two rows cannot share a rowid, and it
    // moves both tables alike so that their rows still match.
    const struct {
        const char* name;
        std::vector<const char*> sql;
        int status;
        std::vector<const char*> shown;
    } cases[] = {
        {"as stored", {}, 0, {"record 1: ok", "record 2: ok", "record 3: ok", "0 failed"}},
        {"a value edited in Formulas",
         {"UPDATE Formulas SET Value0='65' WHERE rowid = 2"},
         1,
         {"record 1: ok", "record 2: \"Formulas\" row altered",
          "\"Formulas\" row altered: Value0 is \"65\", expected \"1.962\"", "record 3: ok"}},
        {"a record removed from both tables",
         {"DELETE FROM Formulas WHERE rowid = 2",
          "DELETE FROM Calculations WHERE FormulasRowId = 2"},
         1,
         {"record 1: ok", "record 3: chain broken", "2 records, 1 failed"}},
        {"an input changed in the calculation row",
         {"UPDATE Calculations SET Text1 = '0.25', Number1 = 0.25 WHERE FormulasRowId = 2"},
         1,
         {"record 2: hash mismatch", "record 3: ok"}},
        {"the chain dropped",
         {"DROP TABLE Calculations"},
         1,
         {"record 1: chain removed", "chain removed: Calculations is \"(no table)\"",
          "NOT verified"}},
        {"two records swapped",
         {"UPDATE Formulas SET rowid = -3 WHERE rowid = 3",
          "UPDATE Formulas SET rowid = 3 WHERE rowid = 2",
          "UPDATE Formulas SET rowid = 2 WHERE rowid = -3",
          "UPDATE Calculations SET FormulasRowId = -3 WHERE FormulasRowId = 3",
          "UPDATE Calculations SET FormulasRowId = 3 WHERE FormulasRowId = 2",
          "UPDATE Calculations SET FormulasRowId = 2 WHERE FormulasRowId = -3"},
         1,
         {"record 2: hash mismatch", "out of order: FormulasRowId is \"2\""}},
        // Records that prove nothing fail the file unless allowed.
        {"a file of an earlier version",
         {"DROP TABLE Calculations", "PRAGMA user_version = 1"},
         1,
         {"record 1: not verifiable", "record 3: not verifiable", "3 not verifiable",
          "NOT verified"}},
    };
    // The JSON checks after the loop read the file as the last case leaves it, so the case of the
    // earlier version has to stay last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a new file, so that the changes of one case do not reach the next
        // and the row ids are 1 to 3 again.
        fs::remove(file);
        for (const char* drag : {"0.1", "0.2", "0.3"})
            ASSERT_EQ(addAc1(drag, "").status, 0);
        {
            // The inner block closes this connection before verify opens the file, so the edits
            // are finished and no lock is left.
            sqlite::Connection db(file, sqlite::OpenMode::ReadWrite);
            for (const char* statement : c.sql)
                db.execute(statement);
        }
        const CliRun r = run({"verify", file});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        for (const char* text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
    // Nothing has failed here, yet the status is 1: three records without a hash count as not
    // verified unless the caller allows them. With --allow-unverifiable the same file gives status
    // 0 and "verified":true.
    const CliRun json = run({"verify", file, "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out.rfind("{\"file\":", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"records\":[{\"record\":1,\"status\":"
                            "\"not_verifiable\",\"hash\":null,\"findings\":[]}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"head\":null,\"record_count\":3,\"failed\":0,"
                            "\"not_verifiable\":3,\"unverifiable_allowed\":false"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"verified\":false}"), std::string::npos) << json.out;
    const CliRun allowed = run({"verify", file, "--allow-unverifiable", "--json"});
    EXPECT_EQ(allowed.status, 0) << allowed.out;
    EXPECT_NE(allowed.out.find("\"verified\":true}"), std::string::npos) << allowed.out;
}

// The head verify prints, kept apart from the file (on a printed report),
// proves later that the file still begins with the records it covered.
TEST_F(Cli, VerifyWithTheExpectedHead) {
    for (const char* drag : {"0.1", "0.2", "0.3"})
        ASSERT_EQ(addAc1(drag, "").status, 0);
    const CliRun first = run({"verify", file});
    ASSERT_EQ(first.status, 0) << first.out;
    const std::size_t at = first.out.find("head: ");
    ASSERT_NE(at, std::string::npos) << first.out;
    // The label "head: " is 6 characters long and the hash that follows has 64. The next 12
    // characters are the record count with its newline, compared on the line below.
    const std::string head = first.out.substr(at + 6, 64);
    EXPECT_EQ(first.out.substr(at + 6 + 64, 12), ", 3 records\n") << first.out;
    // The printed head must equal the one the library reads, so either may serve as the expected
    // value later.
    EXPECT_EQ(head, ReadChainHead(file).hash);

    ASSERT_EQ(addAc1("0.4", "").status, 0);
    // Now the file has four records, but the head belongs to the third. Finding it there with
    // three records up to it is a success, and the fourth is reported as added later.
    const CliRun grown = run({"verify", file, "--expect-head", head, "--expect-records", "3"});
    EXPECT_EQ(grown.status, 0) << grown.out;
    EXPECT_NE(grown.out.find("expected head: found at record 3, after 3 records; 1 record added "
                             "later"),
              std::string::npos)
        << grown.out;
    const CliRun json = run({"verify", file, "--expect-head", head, "--json"});
    EXPECT_NE(json.out.find("\"expected_head\":{\"head\":\"" + head +
                            "\",\"found\":true,\"record\":3,\"records_up_to\":3,"
                            "\"records_after\":1}"),
              std::string::npos)
        << json.out;
    // The head is found after 3 records, not 4, so a wrong count fails the check even though the
    // head itself is in the chain.
    EXPECT_EQ(run({"verify", file, "--expect-head", head, "--expect-records", "4"}).status, 1);

    // The same calculations written again: a sound chain of its own, but
    // not the one the head names.
    fs::remove(file);
    for (const char* drag : {"0.1", "0.2", "0.3"})
        ASSERT_EQ(addAc1(drag, "rewritten").status, 0);
    // Every record may check out by itself and the status still be 1, because the kept head no
    // longer occurs in the file. This is what the head adds to a plain verify.
    const CliRun rewritten = run({"verify", file, "--expect-head", head});
    EXPECT_EQ(rewritten.status, 1) << rewritten.out;
    EXPECT_NE(rewritten.out.find("head not found: head is \""), std::string::npos) << rewritten.out;
    EXPECT_NE(rewritten.out.find("record 3: ok"), std::string::npos) << rewritten.out;

    // Mistakes in the command line give status 2, apart from the 1 of a file that fails: a head
    // that is too short, a record count without a head, and a count that is not a number.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"verify", file, "--expect-head", "abc"},
          std::vector<std::string>{"verify", file, "--expect-records", "3"},
          std::vector<std::string>{"verify", file, "--expect-head", head, "--expect-records", "x"}})
        EXPECT_EQ(run(wrong).status, 2) << wrong.back();
}

TEST_F(Cli, VerifyInJsonNamesTheAlteredField) {
    for (const char* drag : {"0.1", "0.2"})
        ASSERT_EQ(addAc1(drag, "").status, 0);
    {
        // Changes the shown result but not the calculation row beside it. From that row verify
        // still knows the value: 0.2 x 9.81 = 1.962, against the 65 now stored.
        sqlite::Connection db(file, sqlite::OpenMode::ReadWrite);
        db.execute("UPDATE Formulas SET Value0='65' WHERE rowid = 2");
    }
    const CliRun r = run({"verify", file, "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"verified\":false"), std::string::npos) << r.out;
    // The altered record still reports a hash as text; a record that cannot be verified has null
    // there.
    EXPECT_NE(r.out.find("{\"record\":2,\"status\":\"formulas_altered\",\"hash\":\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"kind\":\"formulas_altered\",\"field\":\"Value0\",\"stored\":\"65\","
                         "\"expected\":\"1.962\"}"),
              std::string::npos)
        << r.out;
}

TEST_F(Cli, AnUncertainCalculationStoresItsAnalysis) {
    // Varies f evenly between 0.4 and 0.6 with 200 samples. No seed is given, so the seed 1
    // expected below is the program's default.
    const CliRun r = run({"solve", "ac1", "--set", "1=0.5", "--vary", "1=0.4..0.6", "--mc", "200",
                          "--add-to", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const CliRun dump = run({"dump", file, "--json"});
    // The dump carries the analysis twice: as the stored text, with its quotes escaped inside a
    // JSON string, and as a nested object that a reader can use without parsing again. Both forms
    // are looked for.
    for (const char* member :
         {"\"uncertainty_json\":\"{\\\"varied\\\":[", "\\\"samples\\\":200",
          "\"uncertainty\":{\"varied\":[{\"slot\":1,\"symbol\":\"f\",\"given\":"
          "\"0.4..0.6\"",
          "\"monte_carlo\":{\"samples\":200,\"seed\":1,"})
        EXPECT_NE(dump.out.find(member), std::string::npos) << member << "\n" << dump.out;
    const CliRun text = run({"dump", file});
    for (const char* line :
         {"  Uncertainty:\n    Inputs varied: f = 0.4..0.6 (uniform from 0.4 to 0.6)\n    Range of "
          "a: ",
          "    Monte Carlo of a: 200 samples (seed 1), mean ", "    Sensitivity to f: 0.4 gives "})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    EXPECT_EQ(run({"verify", file}).status, 0);
}

// What solve showed is what the file keeps and dump prints: the warning, each
// input's unit and shape, the samples without an answer, an end not proven
// and the combinations left out of the range.
TEST_F(Cli, DumpPrintsWhatTheSolveShowed) {
    // Both solves add to the same file, so a single dump further down has to show the two
    // analyses.
    const CliRun closing = run({"solve", "sp12", "--set", "1=50", "--set", "2=50", "--set", "3=5",
                                "--vary", "3=3..7", "--mc", "300", "--add-to", file});
    ASSERT_EQ(closing.status, 0) << closing.err;
    EXPECT_NE(closing.out.find("warning: Sc depends very strongly on H"), std::string::npos)
        << closing.out;
    // The interval for f reaches below zero, where some combinations have no answer; that brings
    // out the texts about left-out samples. The normal input R has mean 50 and SD 2, and its range
    // runs three SDs either way: 50 - 6 = 44 to 50 + 6 = 56.
    const CliRun curve =
        run({"solve", "sp40", "--set", "1=50", "--set", "2=0.1", "--set", "3=2", "--vary",
             "2=-0.1..0.3", "--vary", "1=normal:50,2", "--mc", "2000", "--add-to", file});
    ASSERT_EQ(curve.status, 0) << curve.err;
    const CliRun text = run({"dump", file});
    // The setting is repeated as typed, with an ASCII hyphen in -0.1..0.3, while numbers the
    // program words itself carry the minus sign U+2212. The expected texts hold both forms, so
    // replacing one with the other breaks the match.
    for (const char* line :
         {"    Inputs varied: H = 3..7 degrees (uniform from 3 to 7)\n",
          "    Warning: Sc depends very strongly on H: H one degree higher moves Sc by +",
          "    Inputs varied: f = -0.1..0.3 (uniform from \u22120.1 to 0.3); R = normal:50,2 m "
          "(normal, mean 50, SD 2; range 44 to 56)\n",
          "    Lowest not proven: the search stopped at its limit; the lowest lies between ",
          "    The range covers only the combinations that have an answer; at f = \u22120.1, "
          "R = 44 there is none: \"",
          " without an answer and left out, mean "})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    EXPECT_EQ(run({"verify", file}).status, 0);
}

// A row whose analysis was changed before it was hashed: the chain holds,
// and verify names the member of the analysis that the settings do not give.
TEST_F(Cli, VerifyNamesTheMemberOfAnAlteredAnalysis) {
    ASSERT_EQ(run({"solve", "ac1", "--set", "1=0.5", "--vary", "1=0.4..0.6", "--mc", "500",
                   "--above", "5", "--add-to", file})
                  .status,
              0);
    // The program writes a sound file first; its row is then read back, changed in one number and
    // appended to a second file. That gives a row complete in every other respect.
    CalculationRow row = ReadCalculationRows(file).at(0);
    // The picture as it was handed to the file: the stored bytes but the filler.
    const std::string equation = ReadCalcRecords(file).at(0).equation;
    // Drops the last stored byte, the filler, because AppendCalculation is given the picture
    // without it.
    const std::string bitmap = equation.substr(0, equation.size() - 1);
    const std::string percentile = "{\"percent\":97.5,\"value\":";
    // Points just past "value": for the 97.5 percentile. The number there runs up to the closing
    // brace, so the next line turns it into {"percent":97.5,"value":99} and leaves the rest of the
    // text alone.
    const std::size_t at = row.uncertainty->find(percentile) + percentile.size();
    row.uncertainty->replace(at, row.uncertainty->find('}', at) - at, "99");
    const std::string altered = dir.file("altered.vqx");
    // The template has to exist first, since CreateCalcFile makes the new file from it.
    CreateTemplate(dir.file(kTemplateFileName));
    CreateCalcFile(altered, dir.file(kTemplateFileName));
    // Appending computes the hash from the changed row, so no hash mismatch gives the change away;
    // verify must find it by comparing the analysis with its settings.
    AppendCalculation(altered, row, bitmap);

    const CliRun text = run({"verify", altered});
    EXPECT_EQ(text.status, 1);
    // The index in the reported path counts from 0, so percentiles[5] is the sixth entry of the
    // list.
    EXPECT_NE(text.out.find("record 1: uncertainty differs"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("uncertainty differs: monte_carlo.percentiles[5].value is \"99\""),
              std::string::npos)
        << text.out;
    const CliRun json = run({"verify", altered, "--json"});
    EXPECT_NE(json.out.find("\"status\":\"uncertainty_differs\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"kind\":\"uncertainty_differs\",\"field\":\"monte_carlo."
                            "percentiles[5].value\",\"stored\":\"99\""),
              std::string::npos)
        << json.out;
}

// Hostile files through every verb: each ends within seconds with its reason
// and exit status 1, the same words whichever verb met it, no output file
// and the file itself unchanged.
struct HostileFile {
    // Also used as the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Makes the file from one that holds one good record.
    void (*spoil)(const std::string& path);
    // A part of the message expected on stderr, the same for each verb that is run.
    const char* reason;
    bool onlyDrawingFails; // the records read fine; only drawing them cannot
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const HostileFile& h, std::ostream* os) {
    *os << h.name;
}

// Runs SQL that spoils the file and closes the connection on return, so the program finds the file
// unlocked. It returns void because ASSERT_EQ needs that; a failure here ends this function, not
// the calling test.
void runSql(const std::string& path, const char* sql) {
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    ASSERT_EQ(sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// A bitmap header claiming 100000 x 100000 pixels and nothing after it.
std::string hugePictureHeader() {
    std::string bytes = "BM";
    // Six 32-bit fields, lowest byte first: file size, reserved, offset of the pixels, header
    // size, width and height. 100000 is 0x186A0 and becomes A0 86 01 00.
    for (std::uint32_t value : {62u, 0u, 62u, 40u, 100000u, 100000u})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    // One plane and one bit per pixel, then 24 zero bytes. The length 4 is needed because the
    // literal contains zero bytes, at the first of which a plain conversion would stop. In all 2 +
    // 24 + 4 + 24 = 54 bytes, so the pixel offset 62 lies past the end.
    bytes += std::string("\x01\x00\x01\x00", 4) + std::string(24, '\0');
    return bytes;
}

// Each entry damages a file that already holds one record with the comment "kept". The first
// trigger would delete that record on the next insert, and the second would count an endless
// recursion. The lambdas capture nothing, which lets them convert to the plain function pointer in
// the struct.
const HostileFile kHostileFiles[] = {
    {"TriggerDeletingRecords",
     [](const std::string& p) {
         runSql(p, "CREATE TRIGGER t AFTER INSERT ON Formulas BEGIN "
                   "DELETE FROM Formulas WHERE Comments = 'kept'; END");
     },
     "contains a trigger; Velquor does not open files that run their own commands", false},
    {"EndlessTrigger",
     [](const std::string& p) {
         runSql(p, "CREATE TRIGGER t AFTER INSERT ON Formulas BEGIN "
                   "SELECT count(*) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                   "SELECT i + 1 FROM n) SELECT i FROM n); END");
     },
     "contains a trigger", false},
    {"DroppedColumn",
     [](const std::string& p) { runSql(p, "ALTER TABLE Formulas DROP COLUMN Value0"); },
     "has no field 'Value0'", false},
    {"NotADatabase", [](const std::string& p) { testing::WriteBytes(p, std::string(512, 'x')); },
     " is not a valid Velquor database", false},
    {"HugePicture",
     [](const std::string& p) {
         // Copies the good record and replaces its picture alone, so record 2 reads normally and
         // fails when it is drawn.
         CalcRecord record = ReadCalcRecords(p).front();
         record.equation = hugePictureHeader();
         AppendCalcRecord(p, record);
     },
     "481 Invalid picture in record 2: the picture claims 100000 x 100000 pixels", true},
};

// Cli already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class HostileFiles : public Cli, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(HostileFiles, EveryVerbRefusesQuicklyWithTheSameReasonAndChangesNothing) {
    ASSERT_EQ(addAc1("0.1", "kept").status, 0);
    GetParam().spoil(file);
    // Taken after the damage, since this is the state that the verbs must leave untouched.
    const std::string before = ReadBytes(file);
    const std::string pdf = dir.file("out.pdf"), bmp = dir.file("out.bmp");
    // draws marks the verbs that have to paint the stored pictures.
    struct Verb {
        std::vector<std::string> args;
        bool draws;
    };
    const Verb verbs[] = {
        {{"dump", file}, false},
        {{"dump", file, "--json"}, false},
        {{"solve", "ac1", "--set", "1=0.2", "--add-to", file}, false},
        {{"report", file, "--pdf", pdf}, true},
        {{"image", file, "--bmp", bmp}, true},
    };
    for (const Verb& verb : verbs) {
        // Where only the picture is bad, the other verbs have no reason to refuse; for HugePicture
        // just report and image are run.
        if (GetParam().onlyDrawingFails && !verb.draws)
            continue;
        const auto start = std::chrono::steady_clock::now();
        const CliRun r = run(verb.args);
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(r.status, 1) << verb.args[0] << ": " << r.out;
        EXPECT_NE(r.err.find(GetParam().reason), std::string::npos)
            << verb.args[0] << ": " << r.err;
        EXPECT_LT(seconds.count(), 5.0) << verb.args[0];
        EXPECT_EQ(ReadBytes(file), before) << verb.args[0];
        // Collects whatever a verb left besides the data directory, the calculation file and the
        // captured stdout and stderr, which the prefix "std" covers. An unfinished out.pdf or
        // out.bmp would turn up here.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "data" && entry.path() != file &&
                entry.path().filename().string().rfind("std", 0) != 0)
                left.push_back(entry.path().filename().string());
        // The message is built when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(left.empty()) << verb.args[0] << " left " << left.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Four programs adding to the same new file at once: one makes the file, the
// others find it whole and append to it; every addition lands.
TEST_F(Cli, WritersMakingTheSameNewFileAtOnceAllAppend) {
    // Eight rounds, each with a new file, give the race for creating it several chances to go
    // wrong.
    constexpr int kFiles = 8, kWriters = 4;
    const std::string home = dir.file("data");
    std::vector<std::pair<pid_t, std::string>> started;
    for (int f = 0; f < kFiles; ++f) {
        // Files of this test start with "new", including the .err files named after them; the
        // check of the directory at the end relies on that.
        const std::string target = dir.file("new" + std::to_string(f) + ".vqx");
        for (int w = 0; w < kWriters; ++w) {
            const std::string errPath = target + ".err" + std::to_string(w);
            std::vector<std::string> args = {VELQUOR_CLI,
                                             "solve",
                                             "ac1",
                                             "--set",
                                             "1=0." + std::to_string(w + 1),
                                             "--add-to",
                                             target,
                                             "--comment",
                                             "writer " + std::to_string(w)};
            // Forks here instead of calling run(), which waits for each program to end: all four
            // must be started before the first wait, or they would not compete for the file.
            const pid_t pid = fork();
            if (pid == 0) {
                setenv("XDG_DATA_HOME", home.c_str(), 1);
                dup2(::open("/dev/null", O_WRONLY), 1);
                // Each writer has its own file for messages, for example new0.vqx.err2, so that a
                // failure can be shown with the words of the writer it belongs to.
                dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
                std::vector<char*> argv;
                for (auto& a : args)
                    argv.push_back(a.data());
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            started.emplace_back(pid, errPath);
        }
        // All writers of this file are waited for before its records are counted.
        for (auto& [pid, errPath] : started) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(errPath);
        }
        // These processes have been waited for, so the next round must start with an empty list.
        started.clear();
        // Four records and four calculation rows show that no addition was lost, and verify shows
        // that the writers chained their hashes one after another in spite of running together.
        EXPECT_EQ(CountCalcRecords(target), kWriters) << target;
        EXPECT_EQ(ReadCalculationRows(target).size(), static_cast<std::size_t>(kWriters));
        const CliRun verify = run({"verify", target});
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    }
    // Nothing but the files and the writers' messages is left: no half-made copy.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // Checks names by prefix: the data directory, the files of this test, and the stdout and
        // stderr of the verify runs may stay. A temporary copy under another name fails.
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "data" || name.rfind("new", 0) == 0 || name.rfind("std", 0) == 0)
            << name;
    }
}

TEST_F(Cli, DumpJsonIsValidUtf8WhateverTheFileHolds) {
    // Builds the file through the library rather than the program, so that the record can hold
    // arbitrary bytes.
    CreateTemplate(dir.file(".t"));
    CreateCalcFile(file, dir.file(".t"));
    CalcRecord record;
    record.equation = "BM";
    record.equationDescription = "caf\xC3\xA9";       // well-formed: kept
    // C3 announces a second byte, but 28 is an ordinary "(", so C3 is replaced and the bracket
    // kept; FF cannot occur in UTF-8 at all. The expected text is therefore U+FFFD, "(", U+FFFD,
    // with EF BF BD as the bytes of U+FFFD.
    record.comments = std::string("\xC3\x28\xFF", 3); // broken: each bad byte becomes U+FFFD
    AppendCalcRecord(file, record);
    const CliRun r = run({"dump", file, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"caption\":\"caf\xC3\xA9\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"comments\":\"\xEF\xBF\xBD(\xEF\xBF\xBD\""), std::string::npos) << r.out;
}

// CSV and the plain dump too: Latin-1 bytes of an old file, a text cut inside
// a character, in a record or in its calculation row, come out as U+FFFD.
TEST_F(Cli, DumpCsvAndPlainAreValidUtf8WhateverTheFileHolds) {
    CreateTemplate(dir.file(".t"));
    CreateCalcFile(file, dir.file(".t"));
    CalcRecord record;
    record.equation = "BM";
    record.equationDescription = "Geschwindigkeit f\xFCr caf\xC3\xA9"; // Latin-1 ü, UTF-8 é
    // Four characters and two bytes make the length 6; the euro sign would need a third byte, AC.
    record.comments = std::string("cut \xE2\x82", 6);                  // € cut short
    record.storedSlots[0] = {"v", "12", "km/h", "Geschwindigkeit \xB5"};
    AppendCalcRecord(file, record);
    // The second addition also writes a calculation row, so broken text sits in its caption, unit,
    // comment and analysis as well. The numbers agree with each other: 0.7 x 9.81 = 6.867.
    CalculationRow row;
    row.formulaKey = "ac1";
    row.caption = "Acceleration \xE9";
    row.boxes[0] = {"6.867", 6.867, "a", "m/s\xB2", "Acceleration", false};
    row.boxes[1] = {"0.7", 0.7, "f", "", "Drag factor", false};
    row.solvedSlots = {0};
    row.results = {6.867};
    row.comment = "Kommentar \xFC";
    row.uncertainty = "{\"note\":\"\xFF\"}";
    AppendCalculation(file, row, "BM");
    // The empty string stands for the plain dump; the call below then leaves the format argument
    // out instead of passing an empty one.
    for (const char* format : {"--csv", ""}) {
        SCOPED_TRACE(format);
        const CliRun r = run(*format ? std::vector<std::string>{"dump", file, format}
                                     : std::vector<std::string>{"dump", file});
        ASSERT_EQ(r.status, 0) << r.err;
        // ValidUtf8 replaces malformed bytes, so output that comes back unchanged contained none.
        EXPECT_EQ(ValidUtf8(r.out), r.out) << r.out;
        EXPECT_NE(r.out.find("Geschwindigkeit f\xEF\xBF\xBDr caf\xC3\xA9"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("cut \xEF\xBF\xBD"), std::string::npos) << r.out;
    }
}

// A text longer than the box is refused by name, not cut to nine characters;
// a refused text gives one message, not one per character.
TEST_F(Cli, SetTextsTheBoxCannotTakeAreRefusedOnce) {
    // Ten characters, one more than the box takes. The refusal is a usage error with status 2.
    const CliRun tooLong = run({"solve", "ac1", "--set", "1=1000000000"});
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_NE(tooLong.err.find("the text of --set 1 has 10 characters; box 1 (f) takes at most 9"),
              std::string::npos)
        << tooLong.err;
    // With 100000 letters the message must stay below 1000 bytes, so it can neither repeat the
    // text nor complain letter by letter.
    const CliRun letters = run({"solve", "ac1", "--set", "1=" + std::string(100000, 'x')});
    EXPECT_EQ(letters.status, 2);
    EXPECT_LT(letters.err.size(), 1000u);
    // Eight letters fit the limit of 9, so this text gets past the length check and is refused for
    // its characters. The message is looked for on stdout.
    const CliRun refused = run({"solve", "ac1", "--set", "1=abcdefgh"});
    std::size_t messages = 0;
    // Counts the matches by searching again from one position after each hit, until find returns
    // npos.
    for (std::size_t at = 0; (at = refused.out.find("message (", at)) != std::string::npos; ++at)
        ++messages;
    EXPECT_EQ(messages, 1u) << refused.out;
}

} // namespace
} // namespace velquor
