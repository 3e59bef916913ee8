// A stored uncertainty analysis run again from the settings it stores: rows
// made through the main window's logic, with the JSON the engine writes,
// some of it changed before the row was hashed (a valid chain, wrong figures).
#include "verify/UncertaintyCheck.h"
#include "app/logic/CalcFileActions.h"
#include "base/LocaleFreeNumber.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "support/SkidPanel.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "verify/Verify.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

namespace velquor {
namespace {

using testing::Harness;

// sp1 with d = 22 m and f = 0.7 typed, d varied 20..24 and f ±0.05 (read
// around the box's 0.7), 2000 samples of seed 5 and a limit of 65 km/h.
std::string skidAnalysis() {
    using namespace uncertainty;
    const FormulaState panel = testing::SkidPanel();
    const UncertaintyRequest request{
        panel,
        {{1, ParseDistribution("20..24", std::nullopt)}, {2, ParseDistribution("±0.05", 0.7)}},
        MonteCarloSettings{2000, 5, Threshold{true, 65}}};
    return RenderJsonObject(Analyse(request));
}

// The value with the member at `path` (keys and list indexes) replaced.
QJsonValue withMember(const QJsonValue& node, QStringList path, const QJsonValue& value) {
    // A call takes one step of the path, replaces that child by the result of the next call and
    // returns the changed copy. toArray and toObject give copies, so a change deeper down is lost
    // unless it is written back at each level. The path "varied.0.given" goes through a key, an
    // index and a key.
    if (path.isEmpty())
        return value;
    const QString step = path.takeFirst();
    bool isIndex = false;
    const int index = step.toInt(&isIndex);
    // A step that reads as a number is a list index, so a key made of digits cannot be addressed
    // in an object. The index has to exist in the list, whereas a missing object key is added.
    if (isIndex) {
        QJsonArray list = node.toArray();
        list[index] = withMember(list[index], path, value);
        return list;
    }
    QJsonObject object = node.toObject();
    object[step] = withMember(object[step], path, value);
    return object;
}

// Parsing and writing the text again may change its layout and member order, so a row made this
// way can only verify if the check compares members and not the text.
std::string edited(const std::string& json, const QString& path, const QJsonValue& value) {
    const QJsonValue root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    return QJsonDocument(withMember(root, path.split('.'), value).toObject())
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

bool names(const RecordVerdict& verdict, const std::string& field) {
    for (const VerdictFinding& f : verdict.findings)
        if (f.field == field)
            return true;
    return false;
}

class UncertaintyCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The calculation file is made from the template, so the template has to exist first.
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
    }
    // Appends one solved sp1 calculation with the given analysis. The analysis is set before the
    // row is appended, so the hash covers it and the chain stays valid even when the figures are
    // wrong. Rows differ in nothing but the analysis, and the order of the calls is the order of
    // the verdicts.
    void store(const std::optional<std::string>& analysis) {
        Harness h;
        h.setUp("sp1", Units::Metric).type({{1, "22"}, {2, "0.7"}}).calculate();
        CalculationRow row = MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z");
        row.uncertainty = analysis;
        AppendCalculation(path, row, "BM");
    }
    // `dir` has to be declared before `path`, whose initializer uses it; members are initialized
    // in order of declaration.
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

TEST_F(UncertaintyCheck, AnUntouchedAnalysisIsFoundAgain) {
    store(skidAnalysis());
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::Ok);
    for (const VerdictFinding& f : verdicts[0].findings)
        ADD_FAILURE() << f.field << ": " << f.stored << " / " << f.expected;
}

// Each figure changed before hashing is named by its member; a changed
// setting moves the figures it governs.
TEST_F(UncertaintyCheck, NamesTheMemberThatDiffers) {
    const std::string original = skidAnalysis();
    // Paths to edit use dots ("percentiles.2"), while findings use brackets ("percentiles[2]").
    // Where a setting is changed, the finding can be a figure that depends on it: with "20..25"
    // the high end computed again is 67.67 × √(25 / 24) ≈ 69.07, which no longer matches the
    // stored 67.67. A limit of 60 instead of 65 likewise changes the share of samples above it.
    const struct {
        const char* path;
        QJsonValue value;
        const char* named; // among the findings
    } cases[] = {
        {"monte_carlo.percentiles.2.value", 60.0, "monte_carlo.percentiles[2].value"},
        {"monte_carlo.threshold.probability", 0.5, "monte_carlo.threshold.probability"},
        {"sensitivity.inputs.1.share", 0.5, "sensitivity.inputs[1].share"},
        {"range.unit", "MPH", "range.unit"},
        {"varied.0.given", "20..25", "range.high.value"},
        {"monte_carlo.threshold.value", 60.0, "monte_carlo.threshold.probability"},
        {"varied.0.unit", "ft", "varied[0].unit"},
    };
    // One row is stored for a case, in order, so verdicts[i] below belongs to cases[i].
    for (const auto& c : cases)
        store(edited(original, c.path, c.value));
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(verdicts[i].status, VerdictStatus::UncertaintyDiffers) << cases[i].path;
        EXPECT_TRUE(names(verdicts[i], cases[i].named)) << cases[i].path;
    }
    const VerdictFinding& percentile = verdicts[0].findings.at(0);
    EXPECT_EQ(percentile.stored, "60");
    const QJsonObject stored =
        QJsonDocument::fromJson(QByteArray::fromStdString(original)).object();
    // The expected figure must be the one from before the edit. The comparison is exact, so the
    // finding has to print enough digits for its text to read back as the same double.
    const double value =
        stored["monte_carlo"].toObject()["percentiles"].toArray()[2].toObject()["value"].toDouble();
    EXPECT_EQ(ReadNumberPrefix(percentile.expected).value, value);
    EXPECT_EQ(StatusText(percentile.kind), "uncertainty differs");
    EXPECT_EQ(StatusId(percentile.kind), "uncertainty_differs");
    EXPECT_FALSE(AllVerified(verdicts));
}

// Another seed moves every figure: a dozen are named and the rest counted.
TEST_F(UncertaintyCheck, ManyDifferencesAreNamedUpToADozen) {
    store(edited(skidAnalysis(), "monte_carlo.seed", 6));
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 1u);
    // Twelve findings name a member each; the thirteenth stands for the rest, with the field
    // "uncertainty" and its text in `stored`.
    ASSERT_EQ(verdicts[0].findings.size(), 13u);
    EXPECT_EQ(verdicts[0].findings.back().field, "uncertainty");
    EXPECT_NE(verdicts[0].findings.back().stored.find("more members differ"), std::string::npos);
}

// The unit and the shape's figures are stored by this version: an analysis
// stored before them still verifies, and where they are stored they are
// checked like every other member.
TEST_F(UncertaintyCheck, AnAnalysisStoredBeforeUnitsAndShapeFiguresStillVerifies) {
    using namespace uncertainty;
    const std::string current =
        RenderJsonObject(Analyse({testing::SkidPanel(),
                                  {{1, ParseDistribution("tri:20,22,24", std::nullopt)},
                                   {2, ParseDistribution("normal:0.7,0.05", std::nullopt)}},
                                  MonteCarloSettings{500, 3, std::nullopt}}));
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(current)).object();
    QJsonArray varied = root["varied"].toArray();
    ASSERT_EQ(varied.size(), 2);
    EXPECT_EQ(varied[0].toObject()["unit"].toString(), QStringLiteral("m"));
    EXPECT_EQ(varied[0].toObject()["mode"].toDouble(), 22);
    EXPECT_EQ(varied[1].toObject()["mean"].toDouble(), 0.7);
    EXPECT_EQ(varied[1].toObject()["sd"].toDouble(), 0.05);
    for (qsizetype i = 0; i < varied.size(); ++i) {
        // toObject gives a copy, so the stripped input has to be put back into the list, and the
        // list back into the root after the loop. Without either step `old` would keep the
        // members.
        QJsonObject input = varied[i].toObject();
        for (const char* later : {"unit", "mode", "mean", "sd"})
            input.remove(QString::fromUtf8(later));
        varied[i] = input;
    }
    root["varied"] = varied;
    const std::string old = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    // Makes sure the stripping took effect; otherwise `old` would hold the same members as
    // `current`, and the second verdict would prove nothing.
    ASSERT_EQ(old.find("\"mode\""), std::string::npos);

    store(current);
    store(old);
    // The texts in `given` still say mode 22 and SD 0.05, so the edited 21 and 0.06 contradict
    // them. The shape's figures are therefore checked against the text and not taken as settings
    // in their own right.
    store(edited(current, "varied.0.mode", 21.0));
    store(edited(current, "varied.1.sd", 0.06));
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 4u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::Ok);
    EXPECT_EQ(verdicts[1].status, VerdictStatus::Ok);
    for (const VerdictFinding& f : verdicts[1].findings)
        ADD_FAILURE() << f.field << ": " << f.stored << " / " << f.expected;
    EXPECT_EQ(verdicts[2].status, VerdictStatus::UncertaintyDiffers);
    EXPECT_TRUE(names(verdicts[2], "varied[0].mode"));
    EXPECT_EQ(verdicts[3].status, VerdictStatus::UncertaintyDiffers);
    EXPECT_TRUE(names(verdicts[3], "varied[1].sd"));
}

// Texts that cannot be read back as settings (an older layout, a damaged
// text) fail the record as "analysis unreadable" and say why: figures beside
// them would be unproven. UnreadableAnalysis tells a view the same without
// running the analysis. The calculation itself is still checked.
TEST_F(UncertaintyCheck, AnUnreadableAnalysisFailsAndIsNamed) {
    const std::string original = skidAnalysis();
    // `why` is the part of the reason to look for: the path of the setting that cannot be read, or
    // the words for a text that is no JSON at all. The first case lacks `given` and has a `text`
    // member in its place. "{broken" is written out because edited() needs JSON it can parse.
    const struct {
        std::string json;
        const char* why;
    } cases[] = {
        {edited(original, "varied.0", QJsonObject{{"slot", 1}, {"text", "20..24"}}),
         "varied[0].given"},
        {edited(original, "varied.1.given", "±x"), "varied[1].given"},
        {edited(original, "varied.0.slot", 14), "varied[0].slot"},
        {edited(original, "monte_carlo.samples", -3), "monte_carlo.samples"},
        {"{broken", "not a JSON object"},
    };
    for (const auto& c : cases)
        store(c.json);
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), std::size(cases));
    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(verdicts[i].status, VerdictStatus::AnalysisUnreadable) << cases[i].why;
        // There is a single finding, on the analysis as a whole: without readable settings there
        // are no recomputed figures to compare the members with.
        ASSERT_EQ(verdicts[i].findings.size(), 1u) << cases[i].why;
        EXPECT_EQ(verdicts[i].findings[0].field, "uncertainty");
        EXPECT_NE(verdicts[i].findings[0].stored.find(cases[i].why), std::string::npos)
            << verdicts[i].findings[0].stored;
        const std::optional<std::string> why = UnreadableAnalysis(rows.at(i));
        ASSERT_TRUE(why.has_value()) << cases[i].why;
        EXPECT_NE(why->find(cases[i].why), std::string::npos) << *why;
    }
    EXPECT_FALSE(AllVerified(verdicts));
    EXPECT_FALSE(AllVerified(verdicts, true)); // not a record of an earlier version
    // UnreadableAnalysis looks at the row it is handed, so the analysis can be swapped in memory
    // without storing the row again. A row without an analysis is not unreadable, and a view must
    // not report it as such.
    CalculationRow readable = rows.at(0);
    readable.uncertainty = skidAnalysis();
    EXPECT_FALSE(UnreadableAnalysis(readable).has_value());
    readable.uncertainty.reset();
    EXPECT_FALSE(UnreadableAnalysis(readable).has_value());
}

// The analysis as a version before the members added since would have
// stored it: without them, and with the proven bounds a little on the inner
// side of the values reached (as they were before they were rounded outwards).
QJsonValue asStoredBefore(const QJsonValue& node) {
    // These keys are removed at whatever depth they occur, together with everything below them. A
    // member added to the JSON later has to be listed here too if older analyses lack it.
    static const QStringList added = {"unbounded",
                                      "lowest",
                                      "highest",
                                      "largest_change",
                                      "largest_change_unbounded",
                                      "largest_change_proven",
                                      "first_order_share",
                                      "uncertainty_warnings"};
    if (node.isArray()) {
        QJsonArray list;
        for (const QJsonValue& item : node.toArray())
            list.append(asStoredBefore(item));
        return list;
    }
    if (!node.isObject())
        return node;
    QJsonObject object = node.toObject();
    for (const QString& key : added)
        object.remove(key);
    // The two members together mark an end of a range. A bound below its value belongs to a low
    // end and is put just above the value; otherwise it goes just below. For 57.5085 the new bound
    // is about 8.6e-7 higher. The sign is right for positive values, as the speeds here are. The
    // shift of 1.5e-8 of the value has to stay within what the check tolerates.
    if (object.contains("proven_bound") && object.contains("value")) {
        const double value = object["value"].toDouble();
        const double bound = object["proven_bound"].toDouble();
        object["proven_bound"] = value + (value - bound > 0 ? 1.5e-8 : -1.5e-8) * value;
    }
    // Runs after the removals, so the removed members are not visited and the iterators stay
    // valid. Assigning through the iterator writes the child back into this copy.
    for (auto member = object.begin(); member != object.end(); ++member)
        *member = asStoredBefore(*member);
    return object;
}

TEST_F(UncertaintyCheck, AnAnalysisStoredBeforeTheNewMembersStillVerifies) {
    const QJsonObject fresh =
        QJsonDocument::fromJson(QByteArray::fromStdString(skidAnalysis())).object();
    // Proves that the engine still writes a member of this name. If it were renamed, the stripping
    // would pass it by, and the test would no longer show what it claims.
    ASSERT_TRUE(fresh["sensitivity"].toObject()["inputs"].toArray()[0].toObject().contains(
        "first_order_share"));
    const QJsonObject before = asStoredBefore(fresh).toObject();
    ASSERT_FALSE(before.contains("uncertainty_warnings"));
    store(QJsonDocument(before).toJson(QJsonDocument::Compact).toStdString());
    // A bound moved by far more than the tolerance is still named.
    QJsonObject moved = before;
    // 57.0 lies about 0.5 from the reached value 57.5085, nearly 1% of it, against the 1.5e-8 that
    // the first row gets away with.
    moved["range"] = withMember(before["range"], {"low", "proven_bound"}, 57.0);
    store(QJsonDocument(moved).toJson(QJsonDocument::Compact).toStdString());
    // A new member, once stored, is compared like any other.
    store(edited(skidAnalysis(), "sensitivity.inputs.0.first_order_share", 0.01));
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::Ok);
    for (const VerdictFinding& f : verdicts[0].findings)
        ADD_FAILURE() << f.field << ": " << f.stored << " / " << f.expected;
    EXPECT_TRUE(names(verdicts[1], "range.low.proven_bound"));
    EXPECT_TRUE(names(verdicts[2], "sensitivity.inputs[0].first_order_share"));
}

// sp1 as the version before these members stored it (solve --vary 1=20..24
// --vary 2=0.65..0.75 --mc 20000 --above 65 --add-to): it verifies as it was.
constexpr const char* kStoredByTheFormerVersion =
    R"~({"varied":[{"slot":1,"symbol":"d","given":"20..24","shape":"uniform","low":20,"high":24,"n)~"
    R"~(ominal":22,"angle":false},{"slot":2,"symbol":"f","given":"0.65..0.75","shape":"uniform","l)~"
    R"~(ow":0.65000000000000002,"high":0.75,"nominal":0.69999999999999996,"angle":false}],"range":)~"
    R"~({"slot":0,"symbol":"s","unit":"KPH","nominal":62.592319816411973,"has_answer":true,"low":{)~"
    R"~("value":57.508542843650623,"at":[{"slot":1,"symbol":"d","value":20},{"slot":2,"symbol":"f")~"
    R"~(,"value":0.65000000000000002}],"proven":true,"proven_bound":57.508542843650609},"high":{"v)~"
    R"~(alue":67.670118959552596,"at":[{"slot":1,"symbol":"d","value":24},{"slot":2,"symbol":"f",")~"
    R"~(value":0.75}],"proven":true,"proven_bound":67.670118959552639},"relative_tolerance":1e-06,)~"
    R"~("without_answer":null},"monte_carlo":{"samples":20000,"seed":1,"without_answer":0,"percent)~"
    R"~(iles":[{"percent":0.5,"value":57.995592125571548},{"percent":2.5,"value":58.69052008539600)~"
    R"~(3},{"percent":5,"value":59.110018777036728},{"percent":50,"value":62.570815336992069},{"pe)~"
    R"~(rcent":95,"value":66.09924647958735},{"percent":97.5,"value":66.538160589672458},{"percent)~"
    R"~(":99.5,"value":67.155228681297487}],"mean":62.572264996244442,"sd":2.088196464651515,"min")~"
    R"~(:57.577529537646683,"max":67.652680099782728,"threshold":{"side":"above","value":65,"proba)~"
    R"~(bility":0.13985,"ci95_low":0.13511237696696538,"ci95_high":0.14472594660424676},"histogram)~"
    R"~(":{"low":57.577529537646683,"high":67.652680099782728,"counts":[33,63,75,94,148,180,242,27)~"
    R"~(5,284,303,373,401,396,426,503,514,569,570,611,648,700,695,704,651,683,714,756,737,654,643,)~"
    R"~(625,559,607,513,478,432,414,416,347,309,306,283,244,235,179,134,124,78,52,20]}},"sensitivi)~"
    R"~(ty":{"inputs":[{"slot":1,"symbol":"d","low":20,"high":24,"result_at_low":59.67943531904435)~"
    R"~(9,"result_at_high":65.375545886822223,"share":0.61848404051703265},{"slot":2,"symbol":"f",)~"
    R"~("low":0.65000000000000002,"high":0.75,"result_at_low":60.315468579793027,"result_at_high":)~"
    R"~(64.789206276971782,"share":0.38151595948296724}],"warnings":[]},"uncertainty_message":null)~"
    R"~(,"uncertainty_notes":[]})~";

// The text is fixed rather than produced by the engine, so this test holds the engine to its
// earlier figures. The 20000 samples of seed 1 have to give the same percentiles and histogram
// counts again; a change to the random draws, their order or the percentile rule would make
// analyses already stored fail. The boxes typed by store(), 22 and 0.7, give the stored nominal of
// 62.59.
TEST_F(UncertaintyCheck, AnAnalysisStoredByTheFormerVersionVerifies) {
    store(std::string(kStoredByTheFormerVersion));
    const auto verdicts = VerifyFile(path);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].status, VerdictStatus::Ok);
    for (const VerdictFinding& f : verdicts[0].findings)
        ADD_FAILURE() << f.field << ": " << f.stored << " / " << f.expected;
}

} // namespace
} // namespace velquor
