// What an analysis showed is what it stores and what its readers print: the
// engine's JSON stored with a calculation as "Add to File" and solve --add-to
// store it, read back, and printed by the lines of dump and the worked report
// (UncertaintyLines) and by the viewer (ReadStoredAnalysis).
#include "app/logic/CalcFileActions.h"
#include "app/logic/PanelState.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "viewer/StoredAnalysis.h"
#include "worked/UncertaintyLines.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

using namespace uncertainty;

struct Stored {
    std::vector<std::string> printed; // dump and the worked report
    std::vector<std::string> shown;   // the viewer
};

bool hasLine(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class StoredAnalysisLines : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
    }
    // Calculates `key` with `entries`, analyses it with `varied` as solve
    // does, stores both and reads the stored text back.
    std::string storeAnalysed(const std::string& key,
                              const std::vector<std::pair<int, std::string>>& entries,
                              const std::vector<std::pair<int, std::string>>& varied,
                              long long samples) {
        testing::Harness h;
        h.setUp(key, Units::Metric).type(entries);
        UncertaintyRequest request{
            PanelState(h.controller), {}, MonteCarloSettings{samples, 1, {}}};
        for (const auto& [slot, range] : varied)
            request.varied.push_back(
                {slot,
                 ParseDistribution(range, std::stod(h.box(slot).empty() ? "0" : h.box(slot)))});
        const std::string json = RenderJsonObject(Analyse(request));
        h.calculate();
        AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-17T09:00:00Z", json),
                          "BM");
        return *ReadCalculationRows(path).back().uncertainty;
    }
    static Stored read(const std::string& json) {
        const auto viewer = ReadStoredAnalysis(json);
        return {UncertaintyLines(json), viewer ? viewer->lines : std::vector<std::string>{}};
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

TEST_F(StoredAnalysisLines, AWarningIsStoredAndPrinted) {
    const Stored stored =
        read(storeAnalysed("sp12", {{1, "50"}, {2, "50"}, {3, "5"}}, {{3, "3..7"}}, 300));
    const std::string warning = "Warning: Sc depends very strongly on H: H one degree higher";
    EXPECT_TRUE(hasLine(stored.printed, warning)) << joined(stored.printed);
    EXPECT_TRUE(hasLine(stored.shown, warning)) << joined(stored.shown);
    EXPECT_TRUE(hasLine(stored.printed, "Inputs varied: H = 3..7 degrees (uniform from 3 to 7)"))
        << joined(stored.printed);
    EXPECT_TRUE(hasLine(stored.shown, "Uncertainty of Sc, with H = 3..7 degrees (uniform)"))
        << joined(stored.shown);
}

TEST_F(StoredAnalysisLines, EachShapeWithItsUnitAndFigures) {
    const Stored stored = read(storeAnalysed("sp1", {{1, "22"}, {2, "0.7"}},
                                             {{1, "tri:20,22,24"}, {2, "normal:0.7,0.05"}}, 300));
    EXPECT_TRUE(hasLine(stored.printed,
                        "Inputs varied: d = tri:20,22,24 m (triangular from 20 to 24, mode 22); "
                        "f = normal:0.7,0.05 (normal, mean 0.7, SD 0.05; range 0.55 to 0.85)"))
        << joined(stored.printed);
    EXPECT_TRUE(hasLine(stored.shown, "Uncertainty of s, with d = tri:20,22,24 m (triangular), "
                                      "f = normal:0.7,0.05 (normal)"))
        << joined(stored.shown);
}

// sp40 with the friction ranging below zero: part of the box has no answer,
// the lowest end of the rest is not proven, samples are left out.
TEST_F(StoredAnalysisLines, EveryCaveatIsStoredAndPrinted) {
    const std::string json = storeAnalysed("sp40", {{1, "50"}, {2, "0.1"}, {3, "2"}},
                                           {{2, "-0.1..0.3"}, {1, "normal:50,2"}}, 2000);
    const QJsonObject mc =
        QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["monte_carlo"].toObject();
    const long long without = mc["without_answer"].toVariant().toLongLong();
    ASSERT_GT(without, 0);
    const Stored stored = read(json);
    for (const std::string& start :
         {"Monte Carlo of s: 2000 samples (seed 1), " + std::to_string(without) +
              " without an answer and left out, mean ",
          std::string("Lowest not proven: the search stopped at its limit; the lowest lies "
                      "between "),
          std::string("The range covers only the combinations that have an answer; at f = "
                      "\u22120.1, R = 44 there is none: \"")})
        EXPECT_TRUE(hasLine(stored.printed, start)) << start << "\n" << joined(stored.printed);
    for (const std::string& start :
         {"Monte Carlo, 2000 samples (seed 1), " + std::to_string(without) +
              " without an answer left out: median ",
          std::string("Lowest not proven: it lies between "),
          std::string("Only the combinations with an answer: at f = -0.1, R = 44 there is none")})
        EXPECT_TRUE(hasLine(stored.shown, start)) << start << "\n" << joined(stored.shown);
    EXPECT_FALSE(hasLine(stored.printed, "The nominal value"));
}

// A nominal value outside its own range (a search that stopped short of it)
// is said as such.
TEST_F(StoredAnalysisLines, ANominalOutsideItsRangeIsSaid) {
    std::string json = storeAnalysed("sp1", {{1, "22"}, {2, "0.7"}}, {{1, "20..24"}}, 100);
    const std::string nominal = "\"nominal\":62.5";
    const std::size_t at = json.find(nominal, json.find("\"range\":"));
    ASSERT_NE(at, std::string::npos);
    json.replace(at, nominal.size(), "\"nominal\":70.5");
    const Stored stored = read(json);
    EXPECT_TRUE(hasLine(stored.printed, "The nominal value 70.5")) << joined(stored.printed);
    EXPECT_TRUE(hasLine(stored.shown, "The nominal value 70.5")) << joined(stored.shown);
}

// A pole inside the ranges (the vault launched straight up at 90°): that
// end is unbounded, said as such, with no bracket to give.
TEST_F(StoredAnalysisLines, AnUnboundedEndIsSaidAsSuch) {
    const std::string json =
        storeAnalysed("bi2", {{1, "10"}, {2, "85"}, {3, "1"}}, {{2, "80..90"}}, 200);
    const Stored stored = read(json);
    EXPECT_TRUE(hasLine(stored.printed, "Highest: unbounded, the result grows without limit"))
        << joined(stored.printed);
    EXPECT_FALSE(hasLine(stored.printed, "Highest not proven")) << joined(stored.printed);
    EXPECT_NE(joined(stored.printed).find(" to unbounded KPH (not proven; see below)"),
              std::string::npos)
        << joined(stored.printed);
    EXPECT_NE(joined(stored.shown).find(" to unbounded KPH"), std::string::npos)
        << joined(stored.shown);
    EXPECT_FALSE(hasLine(stored.shown, "Highest not proven")) << joined(stored.shown);
}

} // namespace
} // namespace velquor::worked
