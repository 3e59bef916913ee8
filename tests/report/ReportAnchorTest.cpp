// Both printed reports carry what a reader needs to prove later that the file
// still holds what the paper shows: the verified chain head and record count
// on the cover and in every page's footer, every record's full hash, the
// file's signatures, and no figure of a stored analysis that does not read.
#include "calcfile/Sqlite.h"
#include "signing/KeyFile.h"
#include "signing/SignatureTable.h"
#include "signing/SigningFixture.h"
#include "support/PdfReadBack.h"
#include "support/SkidPanel.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "viewer/ViewerFixtures.h"
#include "report/render/ReportPrinter.h"
#include "report/render/WorkedReportPrinter.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace velquor {
namespace {

using testing::Flattened;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "velquor_report_anchor_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

void runSql(const std::string& path, const char* sql) {
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    ASSERT_EQ(sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

const std::string& picture() {
    static const std::string bytes = testing::BitmapBytes(40, 20);
    return bytes;
}

// ac1 with drag factor `drag`, stored as "Add to File" stores it.
void addDrag(const std::string& path, const std::string& drag) {
    testing::Harness h;
    h.setUp("ac1", Units::Metric).type({{1, drag}}).calculate();
    AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z"), picture());
}

// sp1 over d from 20 to 24 m, stored with its analysis as "Add to File"
// stores it; `edit` may spoil the analysis's settings first.
void addSkidWithAnalysis(const std::string& path, void (*edit)(QJsonObject&) = nullptr) {
    using namespace uncertainty;
    std::string json = RenderJsonObject(Analyse({testing::SkidPanel(),
                                                 {{1, ParseDistribution("20..24", std::nullopt)}},
                                                 MonteCarloSettings{500, 2, std::nullopt}}));
    if (edit) {
        QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        edit(object);
        json = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    }
    testing::Harness h;
    h.setUp("sp1", Units::Metric).type({{1, "22"}, {2, "0.7"}}).calculate();
    AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z", json),
                      picture());
}

enum class Kind { Classic, Worked };

struct Printed {
    std::vector<std::string> pages; // each page's text, flattened
    std::string all;
};

Printed print(Kind kind, const std::string& path, const std::string& pdf) {
    std::optional<std::string> failure;
    if (kind == Kind::Worked) {
        failure = worked::WriteWorkedReportPdf(path, "case.vqx", pdf);
    } else {
        const worked::ReportChecks checks = worked::ClassicReportChecks(path);
        failure = WriteReportPdf(path, "case.vqx", pdf, {}, checks.banners, checks.anchor);
    }
    EXPECT_FALSE(failure) << *failure;
    Printed printed;
    for (const std::string& page : testing::PdfPageTexts(QString::fromStdString(pdf))) {
        printed.pages.push_back(Flattened(page));
        printed.all += printed.pages.back() + " ";
    }
    return printed;
}

const char* nameOf(Kind kind) {
    return kind == Kind::Worked ? "worked" : "classic";
}

class ReportAnchor : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

// A signed file of twelve records: on every page of both reports the head and
// count; on the cover "verified", the command that checks it, the signer and
// the key's fingerprint; each record's hash in full.
TEST_F(ReportAnchor, EveryPageCarriesTheVerifiedHeadAndTheCoverTheSigner) {
    for (int i = 0; i < 11; ++i)
        addDrag(path, i % 2 ? "0.7" : "0.55");
    addSkidWithAnalysis(path);
    const std::string key = testing::MakeKey(dir, "jane.key", "Jane Doe");
    signing::SignCalcFile(path, testing::OpenKey(key), "2026-12-16T09:30:00Z");
    const std::string fingerprint = signing::Fingerprint(signing::ReadKeyFileHeader(key).publicKey);
    const ChainHead head = ReadChainHead(path);
    ASSERT_EQ(head.hash.size(), 64u);
    ASSERT_EQ(head.records, 12);
    const std::string footer = "Chain head " + head.hash + ", 12 records";

    for (Kind kind : {Kind::Classic, Kind::Worked}) {
        SCOPED_TRACE(nameOf(kind));
        const Printed printed = print(kind, path, dir.file(std::string(nameOf(kind)) + ".pdf"));
        ASSERT_GT(printed.pages.size(), 2u) << "the check needs several pages";
        for (std::size_t i = 0; i < printed.pages.size(); ++i)
            EXPECT_NE(printed.pages[i].find(footer), std::string::npos) << "page " << i + 1 << ":\n"
                                                                        << printed.pages[i];
        const std::string& cover = printed.pages[0];
        for (const std::string& expected :
             {"Chain head: " + head.hash, std::string("Records: 12"),
              std::string("Verification: verified"),
              "velquor-cli verify case.vqx --expect-head " + head.hash + " --expect-records 12",
              std::string("Signature 1: ok, signed by \"Jane Doe\" (key ") + fingerprint + ")",
              "covers the first 12 records (1 to 12), head " + head.hash})
            EXPECT_NE(cover.find(expected), std::string::npos) << expected << "\nnot in:\n"
                                                               << cover;
        for (const CalculationRow& row : ReadCalculationRows(path))
            EXPECT_NE(printed.all.find("Record hash: " + row.hash), std::string::npos)
                << row.formulasRowId;
        // The footer is inside the printable width.
        EXPECT_EQ(testing::WordsOutsideMargins(
                      QString::fromStdString(dir.file(std::string(nameOf(kind)) + ".pdf")), 72),
                  std::vector<std::string>{});
    }
}

// A record changed by hand: both covers say the file is not verified, and
// the signature no longer holds.
TEST_F(ReportAnchor, ACoverSaysNotVerifiedWhenARecordFails) {
    addDrag(path, "0.7");
    addDrag(path, "0.55");
    const std::string key = testing::MakeKey(dir, "jane.key", "Jane Doe");
    signing::SignCalcFile(path, testing::OpenKey(key), "2026-12-16T09:30:00Z");
    runSql(path, "UPDATE Calculations SET Text1 = '0.9', Number1 = 0.9 WHERE FormulasRowId = 1");
    for (Kind kind : {Kind::Classic, Kind::Worked}) {
        SCOPED_TRACE(nameOf(kind));
        const Printed printed = print(kind, path, dir.file("tampered.pdf"));
        ASSERT_FALSE(printed.pages.empty());
        EXPECT_NE(printed.pages[0].find("Verification: NOT verified"), std::string::npos)
            << printed.pages[0];
        EXPECT_NE(printed.pages[0].find("Signature 1: head mismatch"), std::string::npos)
            << printed.pages[0];
        EXPECT_EQ(printed.all.find("Verification: verified"), std::string::npos);
    }
}

// A stored analysis whose settings do not read (a negative sample count
// beside its figures): the worked report says so and prints none of its
// figures; a sound one beside it prints them.
TEST_F(ReportAnchor, NoFigureOfAnAnalysisThatDoesNotRead) {
    addSkidWithAnalysis(path);
    addSkidWithAnalysis(path, [](QJsonObject& object) {
        QJsonObject monteCarlo = object.value("monte_carlo").toObject();
        monteCarlo.insert("samples", -3);
        object.insert("monte_carlo", monteCarlo);
    });
    const Printed printed = print(Kind::Worked, path, dir.file("analysis.pdf"));
    const std::size_t second =
        printed.all.find("Speed from skidmarks", printed.all.find("Record hash"));
    ASSERT_NE(second, std::string::npos) << printed.all;
    const std::string first = printed.all.substr(0, second);
    const std::string spoiled = printed.all.substr(second);
    EXPECT_NE(first.find("Range of s: 59.6794 to 65.3755 KPH"), std::string::npos) << first;
    EXPECT_NE(spoiled.find("The stored uncertainty analysis cannot be read ("), std::string::npos)
        << spoiled;
    EXPECT_NE(spoiled.find("its figures are not shown."), std::string::npos) << spoiled;
    for (const char* figure : {"Range of s", "Monte Carlo of s", "59.6794", "nominal s", "97.5%"})
        EXPECT_EQ(spoiled.find(figure), std::string::npos) << figure << " in:\n" << spoiled;
}

} // namespace
} // namespace velquor
