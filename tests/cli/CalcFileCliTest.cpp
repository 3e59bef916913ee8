// velquor-cli end to end on calculation files: the program is run as a user
// would run it (no shell), in a private data directory.
#include "calcfile/CalcFileReader.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), VELQUOR_CLI);
        const std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
        const std::string home = dir.file("data");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(outPath),
                ReadBytes(errPath)};
    }
    CliRun addAc1(const std::string& drag, const std::string& comment) {
        return run({"solve", "ac1", "--set", "1=" + drag, "--add-to", file, "--comment", comment});
    }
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
    const std::size_t first = dump.out.find("\"comments\":\"drag 0.1\"");
    const std::size_t second = dump.out.find("\"comments\":\"drag 0.2\"");
    const std::size_t third = dump.out.find("\"comments\":\"drag 0.3\"");
    ASSERT_NE(third, std::string::npos) << dump.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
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
    EXPECT_EQ(csv.out.rfind("record,caption,comments,index,symbol,value,unit,description,key,"
                            "category,system,speed_mode,program_version,stored_at_utc,number,"
                            "result,uncertainty_json,hash,previous_hash\r\n",
                            0),
              0u);
    EXPECT_NE(csv.out.find(",1,f,0.3,,Drag Factor (coefficient of "
                           "friction),ac1,Acceleration,metric,mph-kph,1.2.0,"),
              std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find("\r\n3,"), std::string::npos) << csv.out;
    // the template went to the private data directory, hidden
    bool hiddenTemplate = false;
    for (const auto& e : fs::recursive_directory_iterator(dir.file("data")))
        hiddenTemplate |= e.path().filename() == ".FormulaTemplate.MDB";
    EXPECT_TRUE(hiddenTemplate);
}

TEST_F(Cli, DumpRefusesAFileThatIsNotOurs) {
    testing::WriteBytes(file, "plain text\n");
    const CliRun r = run({"dump", file, "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(file + " is not a valid Velquor database"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Cli, AReadOnlyFileGivesAClearErrorAndLosesNothing) {
    ASSERT_EQ(addAc1("0.1", "kept").status, 0);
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
        sqlite::Connection other(file, sqlite::OpenMode::ReadWrite);
        other.execute("BEGIN EXCLUSIVE");
        const CliRun r = addAc1("0.2", "waited");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("locked"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        other.execute("ROLLBACK");
    }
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
        {"a file of an earlier version",
         {"DROP TABLE Calculations"},
         0,
         {"record 1: not verifiable", "record 3: not verifiable", "3 not verifiable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        for (const char* drag : {"0.1", "0.2", "0.3"})
            ASSERT_EQ(addAc1(drag, "").status, 0);
        {
            sqlite::Connection db(file, sqlite::OpenMode::ReadWrite);
            for (const char* statement : c.sql)
                db.execute(statement);
        }
        const CliRun r = run({"verify", file});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        for (const char* text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
    const CliRun json = run({"verify", file, "--json"});
    EXPECT_EQ(json.out.rfind("{\"file\":", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"verified\":true,\"records\":[{\"record\":1,\"status\":"
                            "\"not_verifiable\",\"hash\":null,\"findings\":[]}"),
              std::string::npos)
        << json.out;
}

TEST_F(Cli, VerifyInJsonNamesTheAlteredField) {
    for (const char* drag : {"0.1", "0.2"})
        ASSERT_EQ(addAc1(drag, "").status, 0);
    {
        sqlite::Connection db(file, sqlite::OpenMode::ReadWrite);
        db.execute("UPDATE Formulas SET Value0='65' WHERE rowid = 2");
    }
    const CliRun r = run({"verify", file, "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"verified\":false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"record\":2,\"status\":\"formulas_altered\",\"hash\":\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"kind\":\"formulas_altered\",\"field\":\"Value0\",\"stored\":\"65\","
                         "\"expected\":\"1.962\"}"),
              std::string::npos)
        << r.out;
}

TEST_F(Cli, AnUncertainCalculationStoresItsAnalysis) {
    const CliRun r = run({"solve", "ac1", "--set", "1=0.5", "--vary", "1=0.4..0.6", "--mc", "200",
                          "--add-to", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const CliRun dump = run({"dump", file, "--json"});
    for (const char* member : {"\"uncertainty_json\":\"{\\\"varied\\\":[", "\\\"samples\\\":200"})
        EXPECT_NE(dump.out.find(member), std::string::npos) << member << "\n" << dump.out;
    EXPECT_EQ(run({"verify", file}).status, 0);
}

} // namespace
} // namespace velquor
