/*
 * Runs the commands NewOpenFile, AddToFile and CloseFile against a harness's controller and UI,
 * then reads the calculation file back to see what was stored. Opening a new name copies the
 * template; a calculation then enables adding, which writes a record and a linked calculation row
 * and empties the comment. The fixture gives each test its own directory and harness, so no state
 * passes between tests. The tests without the fixture check how a record, a picture name and the
 * labels are formed.
 */
#include "app/logic/CalcFileActions.h"
#include "app/logic/Version.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/FormulasTable.h"
#include "catalogue/FormulaLists.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"
#include "viewer/bitmap/SaveBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

// A small picture: a black frame on white.
class FramePicture : public PixelSource {
public:
    int width() const override { return 20; }
    int height() const override { return 9; }
    // The caller must size rgb to at least 20 entries beforehand, since pixels are written by
    // index. Rows 0 and 8 are black throughout; rows 1 to 7 are black only at x = 0 and x = 19.
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override {
        for (int x = 0; x < 20; ++x)
            rgb[static_cast<std::size_t>(x)] =
                (x == 0 || x == 19 || y == 0 || y == 8) ? 0x000000 : 0xffffff;
    }
};

// The expected picture bytes, made from the same pixels as those handed to AddToFile, so a stored
// picture can be compared byte for byte.
std::string frameBitmap() {
    std::ostringstream out;
    SaveBitmap(FramePicture(), out);
    return out.str();
}

class FileActions : public ::testing::Test {
protected:
    bool open(const std::string& name) {
        // A name not yet there is created from the template, while an existing file is opened as
        // it is; the tests rely on both.
        return NewOpenFile(h.controller, h.ui, dir.file(name), templatePath);
    }
    // ac1 (a = f × g) solved for a, with a comment typed.
    void calculateAc1(const std::string& comment) {
        // Box 1 takes f = 0.5 and box 0 gets a = 9.81 × 0.5 = 4.905. The comment is typed
        // afterwards and leaves the calculation fit to be added.
        h.setUp("ac1", Units::Metric).type({{1, "0.5"}}).calculate();
        h.controller.setComments(comment);
    }
    bool add() { return AddToFile(h.controller, h.ui, FramePicture()); }
    // Every file under `root`, by its path below it.
    static std::vector<std::string> filesUnder(const fs::path& root) {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            files.push_back(fs::relative(entry.path(), root).string());
        // Directory iteration has no set order, so the list is sorted before it is compared with a
        // literal. Subdirectories are listed as well.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Has to be declared before templatePath, whose initializer calls dir.file().
    TempDir dir;
    std::string templatePath = dir.file(kTemplateFileName);
    testing::Harness h;
};

TEST_F(FileActions, CancelOrAnEmptyNameChangesNothing) {
    EXPECT_FALSE(NewOpenFile(h.controller, h.ui, std::nullopt, templatePath));
    EXPECT_FALSE(NewOpenFile(h.controller, h.ui, std::string(), templatePath));
    EXPECT_FALSE(h.controller.fileOpen());
    EXPECT_TRUE(h.ui.messages.empty());
    // Opening a new name creates a missing template, so its absence shows that both calls gave up
    // before that step.
    EXPECT_FALSE(fs::exists(templatePath));
}

TEST_F(FileActions, ANewNameCreatesTheFileFromTheTemplate) {
    ASSERT_TRUE(open("case.vqx"));
    EXPECT_TRUE(fs::exists(templatePath));
    EXPECT_EQ(ReadBytes(dir.file("case.vqx")), ReadBytes(templatePath));
    EXPECT_EQ(h.controller.title(), "Velquor - case.vqx");
    EXPECT_EQ(h.controller.calcFilePath(), dir.file("case.vqx"));
    EXPECT_FALSE(h.controller.viewFileEnabled());
    EXPECT_TRUE(h.ui.messages.empty());
}

TEST_F(FileActions, ViewFileFollowsWhetherTheFileHoldsRecords) {
    // The template has to exist before CreateCalcFile can copy it. One default CalcRecord is
    // enough to make the second file count as holding records.
    EnsureTemplate(templatePath);
    CreateCalcFile(dir.file("empty.vqx"), templatePath);
    CreateCalcFile(dir.file("full.vqx"), templatePath);
    AppendCalcRecord(dir.file("full.vqx"), CalcRecord{});
    ASSERT_TRUE(open("empty.vqx"));
    EXPECT_FALSE(h.controller.viewFileEnabled());
    CloseFile(h.controller);
    ASSERT_TRUE(open("full.vqx"));
    EXPECT_TRUE(h.controller.viewFileEnabled());
}

TEST_F(FileActions, ABadFileIsNamedAndLeavesNoFileOpen) {
    testing::WriteBytes(dir.file("notes.vqx"), "these are my notes, not a database\n");
    EXPECT_FALSE(open("notes.vqx"));
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].text, dir.file("notes.vqx") + " is not a valid Velquor database");
    EXPECT_EQ(h.ui.messages[0].title, "Velquor");
    EXPECT_FALSE(h.controller.fileOpen());
    EXPECT_EQ(h.controller.title(), "Velquor");
}

TEST_F(FileActions, ACopyThatCannotBeMadeIsReportedAndLeavesNoFileOpen) {
    // The parent folder does not exist, so the copy fails; the command must not create the folder
    // to get round that.
    EXPECT_FALSE(open("no-such-folder/case.vqx"));
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_NE(h.ui.messages[0].text.find("no-such-folder/case.vqx"), std::string::npos);
    EXPECT_FALSE(h.controller.fileOpen());
    EXPECT_FALSE(fs::exists(dir.file("no-such-folder")));
}

TEST_F(FileActions, ClosingResetsTitleAndButtons) {
    ASSERT_TRUE(open("case.vqx"));
    calculateAc1("");
    ASSERT_TRUE(h.controller.addToFileEnabled());
    // Nothing on the panel has changed since the calculation, so closing alone has to disable
    // adding.
    CloseFile(h.controller);
    EXPECT_EQ(h.controller.title(), "Velquor");
    EXPECT_FALSE(h.controller.fileOpen());
    EXPECT_FALSE(h.controller.addToFileEnabled());
    EXPECT_FALSE(h.controller.viewFileEnabled());
}

TEST_F(FileActions, AddingStoresThePanelAndThePicture) {
    ASSERT_TRUE(open("case.vqx"));
    calculateAc1("skid at the junction");
    ASSERT_TRUE(add());
    const auto records = ReadCalcRecords(dir.file("case.vqx"));
    ASSERT_EQ(records.size(), 1u) << "the first record of an empty file is added once";
    const CalcRecord& r = records[0];
    // The stored picture ends with an added blank, and its size, kept as text, counts that blank
    // too.
    EXPECT_EQ(r.equation, frameBitmap() + ' ');
    EXPECT_EQ(r.equationSize, std::to_string(frameBitmap().size() + 1));
    EXPECT_EQ(r.equationDescription, h.controller.selectedItem()->caption);
    EXPECT_EQ(r.comments, std::optional<std::string>("skid at the junction"));
    EXPECT_EQ(r.storedSlots[0].variable, std::optional<std::string>("a"));
    EXPECT_EQ(r.storedSlots[0].value, std::optional<std::string>(h.box(0)));
    EXPECT_EQ(r.storedSlots[1].value, std::optional<std::string>("0.5"));
    EXPECT_EQ(r.storedSlots[1].meas, std::optional<std::string>(" ")) << "f has no unit";
    // ac1 fills slots 0 and 1 here; the remaining slots hold nulls in all four columns, not empty
    // texts.
    for (std::size_t i = 2; i < r.storedSlots.size(); ++i)
        EXPECT_FALSE(r.storedSlots[i].variable || r.storedSlots[i].value || r.storedSlots[i].meas ||
                     r.storedSlots[i].description)
            << "slot " << i;
    EXPECT_EQ(h.controller.comments(), "");
    EXPECT_TRUE(h.controller.viewFileEnabled());
    // With adding disabled after a success, a second press cannot store the same calculation
    // again.
    EXPECT_FALSE(h.controller.addToFileEnabled());
}

TEST_F(FileActions, AddingStoresTheCalculationRowBesideTheRecord) {
    ASSERT_TRUE(open("case.vqx"));
    calculateAc1("skid at the junction");
    ASSERT_TRUE(add());
    const auto records = ReadCalcRecords(dir.file("case.vqx"));
    const auto rows = ReadCalculationRows(dir.file("case.vqx"));
    ASSERT_EQ(rows.size(), 1u);
    const CalculationRow& row = rows[0];
    // The row finds its record by rowid, so the two tables are tied together without relying on
    // their order.
    EXPECT_EQ(row.formulasRowId, records.at(0).rowId);
    EXPECT_EQ(row.formulaKey, "ac1");
    EXPECT_EQ(row.caption, h.controller.selectedItem()->caption);
    EXPECT_EQ(row.category, "Acceleration");
    EXPECT_EQ(row.units, Units::Metric);
    EXPECT_EQ(row.programVersion, VersionNumber());
    // Only the shape is checked, since the time depends on when the test runs.
    EXPECT_TRUE(std::regex_match(row.storedAtUtc, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << row.storedAtUtc;
    EXPECT_EQ(row.solvedSlots, std::vector<int>{0});
    // An exact comparison of doubles: the result must come back from the file without any
    // rounding.
    EXPECT_EQ(row.results, std::vector<double>{9.81 * 0.5});
    EXPECT_EQ(row.boxes[1].text, std::optional<std::string>("0.5"));
    EXPECT_EQ(row.boxes[1].number, std::optional<double>(0.5));
    EXPECT_EQ(row.comment, "skid at the junction");
    EXPECT_FALSE(row.uncertainty.has_value());
    // The first row of a chain has no row before it to name. Hashing the row as read back then
    // shows that the stored fields still give the stored hash.
    EXPECT_TRUE(row.previousHash.empty());
    EXPECT_EQ(row.hash, CalculationHash(row));
}

// TMPDIR pointed at a directory of the test's own while it lives.
class OwnTemporaryDirectory {
public:
    OwnTemporaryDirectory() {
        // The value is copied before setenv runs, because the pointer from getenv may not outlive
        // a change to the variable.
        if (const char* earlier = std::getenv("TMPDIR"))
            earlier_ = earlier;
        ::setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    ~OwnTemporaryDirectory() {
        // A variable that was unset is unset again, not left empty. This runs before dir_ is
        // destroyed, so TMPDIR does not go on naming a removed directory.
        earlier_ ? ::setenv("TMPDIR", earlier_->c_str(), 1) : ::unsetenv("TMPDIR");
    }
    const fs::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::optional<std::string> earlier_;
};

// The picture is made in memory: the addition leaves no file behind, neither
// beside the calculation file nor in the temporary directory.
TEST_F(FileActions, AddingWritesNoFileButTheCalculationFile) {
    // The fixture's dir was made before TMPDIR changed, so the two directories stay apart and can
    // be listed separately.
    const OwnTemporaryDirectory temporaries;
    ASSERT_TRUE(open("case.vqx"));
    calculateAc1("");
    ASSERT_TRUE(add());
    EXPECT_EQ(filesUnder(dir.path()), (std::vector<std::string>{kTemplateFileName, "case.vqx"}));
    EXPECT_EQ(filesUnder(temporaries.path()), std::vector<std::string>{});
}

// A panel changed after its calculation is no calculation: nothing is stored.
TEST_F(FileActions, AChangedPanelIsNotAdded) {
    ASSERT_TRUE(open("case.vqx"));
    const std::string before = ReadBytes(dir.file("case.vqx"));
    const std::vector<std::function<void()>> changes{
        [this] { h.controller.changeBoxText(0, ""); },    // the result emptied: a row of nulls
        [this] { h.controller.changeBoxText(1, "0.9"); }, // a value the result is not for
        [this] { h.controller.clear(); },
    };
    for (const auto& change : changes) {
        // Each round starts from a fresh calculation, since the change made in the round before
        // has spoilt the last one. The assertion proves that adding was possible until the change.
        calculateAc1("");
        ASSERT_TRUE(h.controller.addToFileEnabled());
        change();
        EXPECT_FALSE(add());
        EXPECT_TRUE(h.ui.messages.empty()) << h.ui.messages.back().text;
    }
    // One comparison after the loop covers all three refusals, as a write in any round would show
    // in the bytes.
    EXPECT_EQ(ReadBytes(dir.file("case.vqx")), before);
}

TEST(CalcRecord, AnEmptyBoxAndAnEmptyCommentAreStoredApart) {
    PanelRow result{"a", "", "m/s/s", "Acceleration Rate"};
    PanelRow drag{"f", "0.5", "", ""};
    const CalcRecord r = MakeCalcRecord("caption", {result, drag}, "", "BM");
    // An empty box becomes a null, whereas the empty comment below stays an empty text and an
    // empty unit becomes a blank.
    EXPECT_EQ(r.storedSlots[0].value, std::nullopt);
    EXPECT_EQ(r.storedSlots[0].variable, std::optional<std::string>("a"));
    EXPECT_EQ(r.storedSlots[1].value, std::optional<std::string>("0.5"));
    EXPECT_EQ(r.storedSlots[1].meas, std::optional<std::string>(" "));
    EXPECT_EQ(r.comments, std::optional<std::string>(""));
}

TEST_F(FileActions, AFailedAdditionIsReportedOnceAndCanBeRetried) {
    ASSERT_TRUE(open("case.vqx"));
    calculateAc1("keep me");
    const std::string path = dir.file("case.vqx");
    const std::string before = ReadBytes(path);
    // Taking away write permission makes the append fail while the file can still be read. This
    // needs a user bound by file permissions; root could write regardless.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_FALSE(add());
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_NE(h.ui.messages[0].text.find(path), std::string::npos) << h.ui.messages[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(h.ui.messages[0].text.rfind("3027 ", 0), 0u) << h.ui.messages[0].text;
    // After a failure the comment and the enabled button must survive, or the user could not retry
    // without typing and calculating again.
    EXPECT_EQ(h.controller.comments(), "keep me");
    EXPECT_TRUE(h.controller.addToFileEnabled());
    EXPECT_FALSE(h.controller.viewFileEnabled());
    EXPECT_EQ(ReadBytes(path), before);

    // Only the permission changes before the second attempt, so its success shows that the failed
    // one left the calculation ready.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(add());
    EXPECT_EQ(ReadCalcRecords(path).at(0).comments, std::optional<std::string>("keep me"));
}

TEST(StoredPictureName, CrushEnergyFormulasStoreTheirLargePictures) {
    for (const char* key : {"da5", "da6", "da7", "da8"}) {
        FormulaListItem item{key, "", 0, "da5", 5};
        // key + 2 skips the letters "da", so "da5" gives "DA5P". Starting with a std::string makes
        // the following + operators join text.
        EXPECT_EQ(StoredPictureName(item), std::string(1, 'D') + "A" + (key + 2) + "P");
    }
    EXPECT_EQ(StoredPictureName(FormulaListItem{"sp42", "", 0, "sp42", 1}), "sp42");
    // da9 shares its list entry's picture "da5" but gets no large one: the item's own key decides,
    // not the picture it names.
    EXPECT_EQ(StoredPictureName(FormulaListItem{"da9", "", 0, "da5", 5}), "da5");
}

// Every formula's caption and labels fit the fields that store them, so no
// calculation is ever refused by the file for its labels.
std::size_t characters(const std::string& utf8) {
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character.
    // "m/s²" has 5 bytes but counts as 4.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

TEST(FieldSizes, EveryListedFormulaFits) {
    for (const std::string& key : AllListedKeys()) {
        for (Units units : {Units::Metric, Units::English}) {
            // A new harness for each key and system keeps an earlier selection from standing in
            // for a formula that is not offered.
            testing::Harness h;
            h.setUp(key, units);
            if (!h.controller.selectedItem())
                continue; // not offered in this system
            EXPECT_LE(characters(h.controller.selectedItem()->caption), 150u) << key;
            for (const PanelRow& row : h.controller.rows()) {
                EXPECT_LE(characters(row.symbol), 10u) << key << " " << row.symbol;
                EXPECT_LE(characters(row.unit), 15u) << key << " " << row.unit;
                EXPECT_LE(characters(row.description), 80u) << key << " " << row.description;
            }
        }
    }
}

} // namespace
} // namespace velquor
