/*
 * Checks how formula lists are stored and read back, first with AppendFormula and ReadFormulaList
 * directly, then through the controller's New, Open and Save. A stored line is the formula, a
 * comma and the description, in Windows-1252 with CR LF at the end, while the program's own texts
 * are UTF-8. The button tests queue paths in the scripted port as the user's choices and then look
 * at the entries, the caption and the messages. New only remembers a path, saving writes the file,
 * and the entries follow at the next Open.
 */
#include "tools/formulacreator/FormulaListFile.h"
#include "base/AppError.h"
#include "tools/formulacreator/FormulaCreatorController.h"
#include "tools/formulacreator/FormulaEvaluator.h"
#include "tools/formulacreator/ScriptedFormulaCreatorPort.h"
#include "tools/text/CodePage1252.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velquor::formulacreator {

// Stands outside the unnamed namespace below: GoogleTest looks it up in the namespace of the entry
// type and would not find it in there.
void PrintTo(const FormulaListEntry& e, std::ostream* os) {
    *os << "{" << e.formula << " | " << e.description << "}";
}

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<FormulaListEntry>;

// A private directory per test for the list files.
class FormulaListFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("velquor-fc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by a run that ended before TearDown would otherwise still be there, and the
        // append tests would find old lines in them.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps the bytes and line ends exactly as given. The temporary stream closes at
    // the end of its statement, so the file is complete when its path is returned.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    std::string bytesOf(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fs::path dir_;
};

TEST_F(FormulaListFileTest, DescriptionKeepsItsCommaAndSavingTwiceStoresTwice) {
    AppendFormula(path("list.fc"), {"a*b", "Area, in m2"});
    AppendFormula(path("list.fc"), {"a*b", "Area, in m2"});
    EXPECT_EQ(bytesOf("list.fc"), "a*b,Area, in m2\r\na*b,Area, in m2\r\n");
    EXPECT_EQ(ReadFormulaList(path("list.fc")),
              (Entries{{"a*b", "Area, in m2"}, {"a*b", "Area, in m2"}}));
}

TEST_F(FormulaListFileTest, EveryLineSplitsAtItsFirstComma) {
    const std::string file = write("three.fc", "a+b,Sum\r\nd/t,Speed\r\nVi^Vf,One, two, three\r\n");
    EXPECT_EQ(ReadFormulaList(file),
              (Entries{{"a+b", "Sum"}, {"d/t", "Speed"}, {"Vi^Vf", "One, two, three"}}));
}

TEST_F(FormulaListFileTest, OddLinesAreListedAsTheyStand) {
    // Five lines give four entries: the blank one is skipped. A line without a comma is all
    // formula, a bare LF ends a line too, and the last line needs no end. 2*a is listed although
    // the evaluator refuses its digit.
    const std::string file = write("odd.fc", "a*b,\r\nnocomma\r\n\r\n2*a,digits\nlast,no line end");
    EXPECT_EQ(ReadFormulaList(file),
              (Entries{{"a*b", ""}, {"nocomma", ""}, {"2*a", "digits"}, {"last", "no line end"}}));
    EXPECT_EQ(ReadFormulaList(write("empty.fc", "")), Entries{});
}

TEST_F(FormulaListFileTest, OverLongFormulasAreLeftOutAndNamedByLine) {
    const std::string longFormula(kMaxFormulaLength + 1, 'a');
    const std::string file = write("long.fc", "a+b,Sum\r\n" + longFormula + ",Long\r\n" +
                                                  longFormula + "\r\nd/t,Speed\r\n");
    std::vector<std::size_t> overLong;
    EXPECT_EQ(ReadFormulaList(file, &overLong), (Entries{{"a+b", "Sum"}, {"d/t", "Speed"}}));
    EXPECT_EQ(overLong, (std::vector<std::size_t>{2, 3}));

    ScriptedFormulaCreatorPort port;
    FormulaCreatorController logic(port);
    port.chosenFiles.push_back(file);
    logic.openList();
    EXPECT_EQ(logic.entries().size(), 2u);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text,
              "Formulas longer than 10000 characters were left out of the list: lines 2, 3.");
    // At most five line numbers are written out; of seven, the other two are only counted.
    EXPECT_EQ(OverLongLinesMessage({1, 2, 3, 4, 5, 6, 7}),
              "Formulas longer than 10000 characters were left out of the list: lines 1, 2, 3, "
              "4, 5 and 2 more.");
}

TEST_F(FormulaListFileTest, TextIsWindows1252OnDisk) {
    // The literals are split before the "e" because a hex escape takes in every hex digit that
    // follows: "\x9Fe" would be read as one number.
    AppendFormula(path("cp.fc"), {"m*v", "Impuls \xE2\x82\xAC, Gr\xC3\xB6\xC3\x9F"
                                         "e m\xC2\xB2 \xE2\x86\x92"});
    // € is 0x80, ö 0xF6, ß 0xDF, ² 0xB2; the arrow has no 1252 byte and becomes '?'.
    EXPECT_EQ(bytesOf("cp.fc"), "m*v,Impuls \x80, Gr\xF6\xDF"
                                "e m\xB2 ?\r\n");
    EXPECT_EQ(ReadFormulaList(path("cp.fc")).at(0).description,
              "Impuls \xE2\x82\xAC, Gr\xC3\xB6\xC3\x9F"
              "e m\xC2\xB2 ?");
    std::string everyByte;
    // Covers also the five bytes to which Windows-1252 assigns no character, such as 0x81; they
    // have to survive the round trip. Zero is left out.
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(everyByte)), everyByte);
}

TEST_F(FormulaListFileTest, UnreadableFilesAreReportedByNumber) {
    // Caught by hand instead of with EXPECT_THROW, because the report text and the number are
    // checked as well.
    try {
        ReadFormulaList(path("missing.fc"));
        FAIL() << "a missing file was read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.report(), "53 File not found");
    }
    try {
        ReadFormulaList(dir_.string());
        FAIL() << "a directory was read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    EXPECT_THROW(AppendFormula(dir_.string(), {"a", "b"}), AppError);
}

// The file buttons, driven through the window's logic.
class FormulaListButtons : public FormulaListFileTest {
protected:
    ScriptedFormulaCreatorPort port;
    FormulaCreatorController logic{port};
};

TEST_F(FormulaListButtons, NewCreatesNothingUntilTheFirstSave) {
    EXPECT_FALSE(logic.saveEnabled());
    // Each dialog takes the next path from this queue.
    port.chosenFiles = {path("new.fc")};
    logic.newList();
    ASSERT_EQ(port.dialogs.size(), 1u);
    EXPECT_EQ(port.dialogs[0].title, "New");
    ASSERT_EQ(port.dialogs[0].filters.size(), 2u);
    EXPECT_EQ(port.dialogs[0].filters[0].label, "Formula Creator File");
    EXPECT_EQ(port.dialogs[0].filters[0].pattern, "*.fc");
    EXPECT_FALSE(fs::exists(path("new.fc")));
    EXPECT_TRUE(logic.saveEnabled());
    EXPECT_EQ(logic.caption(), "Formula Creator - new.fc");

    logic.setFormula("a*b");
    logic.setDescription("Area, in m2");
    logic.saveFormula();
    EXPECT_EQ(bytesOf("new.fc"), "a*b,Area, in m2\r\n");
    EXPECT_TRUE(logic.entries().empty()) << "the lists follow only the next Open";

    port.chosenFiles = {path("new.fc")};
    logic.openList();
    EXPECT_EQ(port.dialogs.back().title, "Open");
    EXPECT_EQ(logic.entries(), (Entries{{"a*b", "Area, in m2"}}));
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(FormulaListButtons, OpenOfAMissingFileChangesNothing) {
    const std::string good = write("good.fc", "a+b,Sum\r\n");
    port.chosenFiles = {good, path("gone.fc")};
    logic.openList();
    // A failed Open must not raise this number, or whoever compares it would take the unchanged
    // entries for a new list.
    const int version = logic.entriesVersion();
    logic.openList();
    ASSERT_EQ(port.messages.size(), 1u);
    // Here the path follows the report, which ReadFormulaList's own error leaves out.
    EXPECT_EQ(port.messages[0].text, "53 File not found: " + path("gone.fc"));
    EXPECT_EQ(port.messages[0].title, "Velquor");
    EXPECT_EQ(logic.entries(), (Entries{{"a+b", "Sum"}}));
    EXPECT_EQ(logic.entriesVersion(), version);
    EXPECT_EQ(logic.listPath(), good);
    EXPECT_EQ(logic.caption(), "Formula Creator - good.fc");
}

TEST_F(FormulaListButtons, CancellingTheDialogChangesNothing) {
    // No path is queued, so both dialogs end as if cancelled.
    logic.openList();
    logic.newList();
    EXPECT_EQ(port.dialogs.size(), 2u);
    EXPECT_FALSE(logic.saveEnabled());
    EXPECT_EQ(logic.caption(), "Formula Creator");
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(FormulaListButtons, PickingAnEntryFillsBothBoxes) {
    port.chosenFiles = {write("two.fc", "a+b,Sum\r\nd/t,Speed, average\r\n")};
    logic.openList();
    logic.setFormula("x");
    logic.showVariables();
    // Counts from 0, so this is the second line. The picked formula replaces x, and the row of x
    // goes with it.
    logic.pickEntry(1);
    EXPECT_EQ(logic.formula(), "d/t");
    EXPECT_EQ(logic.description(), "Speed, average");
    EXPECT_FALSE(logic.variablesShown());
}

TEST_F(FormulaListButtons, SaveThatCannotWriteIsReported) {
    // A directory as the target: New accepts it because it does not touch the disk, and the error
    // appears only on saving.
    port.chosenFiles = {dir_.string()};
    logic.newList();
    logic.setFormula("a");
    logic.saveFormula();
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "75 Path/File access error: " + dir_.string());
}

} // namespace
} // namespace velquor::formulacreator
