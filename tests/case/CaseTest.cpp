/*
 * Checks how uncertain inputs travel through linked calculations. SkidCase is the common starting
 * point: its constructor binds text such as @d1 or @1 into each row before storing it, so that
 * later rows can refer to earlier ones. BuildCaseChain turns the case and its rows into steps and
 * inputs, JointDraws fills one vector of input values per sample, and ChainEvaluator runs the
 * steps on it. Other tests take one part alone, such as correlated draws or refused bindings.
 */
#include "case/Bindings.h"
#include "case/CaseChain.h"
#include "case/CaseData.h"
#include "case/JointAnalysis.h"
#include "case/StoredAnalyses.h"
#include "formulas/Category.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/NumberFormat.h"
#include "worked/WorkedCalculation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velquor::cases {
namespace {

constexpr double kSkidConstant = 15.95; // sp1 metric: s = 15.95 √(d f)

struct Box {
    const char* symbol;
    const char* unit;
    const char* text;
};

// A box's place in the list is its slot number, counted from 0, which `solved` and bindBox rely
// on. r.boxes is indexed without being grown, so the list must not be longer than it.
CalculationRow row(std::int64_t number, const char* key, std::vector<Box> boxes, int solved,
                   double result) {
    CalculationRow r;
    r.formulasRowId = number;
    r.formulaKey = key;
    r.category = Category::SpeedMphKph.caption;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        r.boxes[i] = {std::string(boxes[i].text), std::nullopt,  std::string(boxes[i].symbol),
                      std::string(boxes[i].unit), std::string(), false};
    // The solved box arrives empty and gets the formatted number, 59.6794 for record 1, while
    // results keeps the full double that a binding to the record takes.
    r.boxes[static_cast<std::size_t>(solved)].text = uncertainty::FormatValue(result);
    r.solvedSlots = {solved};
    r.results = {result};
    return r;
}

CaseVariable variable(const char* name, double value, const char* unit, const char* vary = "") {
    return {name, 1, value, unit, vary, "", ""};
}

// Binds `text` into box `slot` of `target` as the command line does, and
// keeps the binding in the case.
void bindBox(CaseData& data, const std::vector<CalculationRow>& rows, CalculationRow& target,
             int slot, const std::string& text) {
    const CalculationBox& box = target.boxes[static_cast<std::size_t>(slot)];
    // The target's own number goes in as the record being made, so that a binding to itself can be
    // refused as a loop. Symbol and unit are dereferenced unchecked; row() sets both.
    ResolvedBinding b =
        ResolveBinding(text, {slot, *box.symbol, *box.unit}, data, rows, target.formulasRowId);
    b.binding.record = target.formulasRowId;
    target.boxes[static_cast<std::size_t>(slot)].text = b.boxText;
    data.bindings.push_back(b.binding);
}

// Two skids on one surface: A = sp1(d1, f), B = sp1(d2, f), C = sp5 of A and B.
struct SkidCase {
    CaseData data;
    std::vector<CalculationRow> rows;

    // The tests lean on an identity: A² + B² = 15.95² · (20 + 10) · f, so C equals a single skid
    // of 30 m. At f = 0.7 that is √(59.6794² + 42.1997²) = 73.0921. It holds for a sample only if
    // A and B use the same f in it.
    SkidCase() {
        // Tests index this vector, with surface_f at 2, so the order matters. Only surface_f has a
        // range, so the spread of C comes from f alone.
        data.variables = {variable("d1", 20, "m"), variable("d2", 10, "m"),
                          variable("surface_f", 0.7, "", "0.65..0.75")};
        for (auto [number, distance] : {std::pair{1, "d1"}, {2, "d2"}}) {
            const double d = number == 1 ? 20 : 10;
            CalculationRow r = row(number, "sp1", {{"s", "KPH", ""}, {"d", "m", ""}, {"f", "", ""}},
                                   0, kSkidConstant * std::sqrt(d * 0.7));
            bindBox(data, rows, r, 1, std::string("@") + distance);
            bindBox(data, rows, r, 2, "@surface_f");
            rows.push_back(r);
        }
        CalculationRow c = row(3, "sp5", {{"Sc", "KPH", ""}, {"Ss", "KPH", ""}, {"Se", "KPH", ""}},
                               0, kSkidConstant * std::sqrt(30 * 0.7));
        bindBox(data, rows, c, 1, "@1");
        bindBox(data, rows, c, 2, "@2");
        rows.push_back(c);
    }
};

TEST(SkidIdentity, EverySampleOfTheChainIsOneSkidOfThirtyMetres) {
    SkidCase skid;
    const CaseChain chain = BuildCaseChain(skid.data, skid.rows);
    ASSERT_EQ(chain.steps.size(), 3u);
    ASSERT_TRUE(chain.notes.empty());
    std::size_t f = 0;
    while (f < chain.inputs.size() && chain.inputs[f].name != "surface_f")
        ++f;
    ASSERT_LT(f, chain.inputs.size());

    JointDraws draws(chain, skid.data, 7);
    ChainEvaluator evaluator(chain);
    std::vector<double> values;
    for (int n = 0; n < 20000; ++n) {
        // next() refills the same vector, and run() must follow with it before ok() and output()
        // are read for this sample. Step 2 is record 3, as steps count from 0.
        draws.next(values);
        evaluator.run(values);
        ASSERT_TRUE(evaluator.ok(2));
        const double joint = evaluator.output(2, 0);
        const double single = kSkidConstant * std::sqrt(30 * values[f]);
        ASSERT_NEAR(joint / single, 1.0, 1e-9) << "sample " << n << ", f = " << values[f];
    }
}

TEST(SkidIdentity, JointBandAndProbabilityAreTheSingleFormulas) {
    SkidCase skid;
    const CaseChain chain = BuildCaseChain(skid.data, skid.rows);
    JointSettings settings;
    settings.monteCarlo.samples = 100000;
    // With true, the probability is that of lying above 75. That needs f > (75 / 15.95)² / 30 =
    // 0.7370, and for f uniform on 0.65..0.75 the chance is (0.75 - 0.7370) / 0.1 = 0.130, in line
    // with the sampled 0.1298 below.
    settings.monteCarlo.threshold = uncertainty::Threshold{true, 75};
    settings.result = 3;
    const JointResult joint = AnalyseCase(chain, skid.data, settings);

    CalculationRow thirty = row(9, "sp1", {{"s", "KPH", ""}, {"d", "m", "30"}, {"f", "", "0.7"}}, 0,
                                kSkidConstant * std::sqrt(21.0));
    // Takes the same monteCarlo settings as the joint run, so both use one seed and count and can
    // be compared percentile by percentile. Key 2 is the box of f.
    const uncertainty::UncertaintyResult single =
        uncertainty::Analyse({*worked::StateOfRow(thirty),
                              {{2, uncertainty::ParseDistribution("0.65..0.75", 0.7)}},
                              settings.monteCarlo});

    ASSERT_TRUE(joint.chosen);
    const auto& c = joint.outcomes[static_cast<std::size_t>(joint.chosen->outcome)].monteCarlo;
    const auto& s = *single.outputs.front().monteCarlo;
    ASSERT_EQ(c.percentiles.size(), s.percentiles.size());
    for (std::size_t i = 0; i < c.percentiles.size(); ++i)
        EXPECT_NEAR(c.percentiles[i].value / s.percentiles[i].value, 1.0, 1e-9)
            << c.percentiles[i].percent << "%";
    EXPECT_EQ(uncertainty::FormatValue(c.threshold->probability), "0.1298");
    EXPECT_EQ(c.threshold->probability, s.threshold->probability);

    // The two skids drawn apart would put the band inside this one.
    EXPECT_LT(c.percentiles[1].value, 70.6);
    // A speed of 70.6 belongs to f = 0.6531 and 75.5 to f = 0.7469, each about 3% in from an end
    // of the range, so the band must reach further out than that.
    EXPECT_GT(c.percentiles[5].value, 75.5);

    // The speed rises with f, so its extremes lie at the ends of the range: 15.95 × √(30 × 0.65) =
    // 70.4333 and 15.95 × √(30 × 0.75) = 75.6575.
    EXPECT_EQ(uncertainty::FormatValue(joint.chosen->range.low.value), "70.4333");
    EXPECT_EQ(uncertainty::FormatValue(joint.chosen->range.high.value), "75.6575");
    EXPECT_TRUE(joint.chosen->range.low.proven);
    EXPECT_TRUE(joint.chosen->range.high.proven);
    ASSERT_EQ(joint.chosen->sensitivity.size(), 1u);
    EXPECT_DOUBLE_EQ(joint.chosen->sensitivity[0].share, 1.0);
}

TEST(SkidIdentity, SameSeedAndCountGiveTheSameFigures) {
    SkidCase skid;
    const CaseChain chain = BuildCaseChain(skid.data, skid.rows);
    JointSettings settings;
    settings.monteCarlo.samples = 5000;
    settings.monteCarlo.seed = 42;
    const JointResult a = AnalyseCase(chain, skid.data, settings);
    const JointResult b = AnalyseCase(chain, skid.data, settings);
    settings.monteCarlo.seed = 43;
    const JointResult other = AnalyseCase(chain, skid.data, settings);
    for (std::size_t o = 0; o < a.outcomes.size(); ++o) {
        EXPECT_EQ(a.outcomes[o].monteCarlo.histogram, b.outcomes[o].monteCarlo.histogram);
        EXPECT_EQ(a.outcomes[o].monteCarlo.mean, b.outcomes[o].monteCarlo.mean);
    }
    EXPECT_NE(a.outcomes[2].monteCarlo.mean, other.outcomes[2].monteCarlo.mean);
}

// ------------------------------------------------------ correlation

struct CorrelationCase {
    const char* name;
    const char* varyA;
    const char* varyB;
    // The correlation the case states. Normal pairs show it directly, while other shapes show a
    // slightly different figure, so the accepted band is given separately.
    double rho;
    double lowest, highest; // the sample correlation must fall within
};

class Correlation : public testing::TestWithParam<CorrelationCase> {};

// Takes the means first, then the sums of products of deviations; the count cancels out. For {0,
// 2} and {0, 4} that is 4 / √(2 × 8) = 1. Both vectors need the same length, and a constant one
// would give 0 / 0.
double sampleCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

TEST_P(Correlation, DrawnPairsCarryTheStatedCorrelation) {
    const CorrelationCase& c = GetParam();
    CaseData data;
    data.variables = {variable("a", 0, "", c.varyA), variable("b", 0, "", c.varyB)};
    data.correlations = {{"a", "b", c.rho, ""}};
    // Filled by hand with inputs and no steps, which is enough for drawing. values[i] belongs to
    // chain.inputs[i], so the push order decides which column is a and which is b.
    CaseChain chain;
    for (const CaseVariable& v : data.variables)
        chain.inputs.push_back(
            {v.name, 1, "", v.value, uncertainty::ParseDistribution(v.vary, v.value), ""});
    JointDraws draws(chain, data, 1);
    std::vector<double> a, b, values;
    for (int n = 0; n < 100000; ++n) {
        draws.next(values);
        a.push_back(values[0]);
        b.push_back(values[1]);
        for (int k = 0; k < 2; ++k) {
            const auto& d = *chain.inputs[static_cast<std::size_t>(k)].distribution;
            // A normal has no hard ends, so the limits are checked for the bounded shapes, where
            // correlating must not push a value out of its range.
            if (d.shape != uncertainty::Distribution::Shape::Normal) {
                ASSERT_TRUE(values[k] >= d.low && values[k] <= d.high) << values[k];
            }
        }
    }
    const double r = sampleCorrelation(a, b);
    // For rho 0.8 and 100000 pairs the sampling error is about (1 - 0.64) / √100000 = 0.0011, so a
    // band of ±0.01 leaves ample room for chance.
    EXPECT_GE(r, c.lowest);
    EXPECT_LE(r, c.highest);
}

// At rho 1 and -1 the matrix has determinant 1 - rho² = 0, which is still positive semi-definite
// and must be accepted. Names become part of the test names, hence words in place of signs and
// points.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Correlation,
    testing::Values(
        CorrelationCase{"normals_0_8", "normal:0,1", "normal:5,2", 0.8, 0.79, 0.81},
        CorrelationCase{"normals_minus_0_5", "normal:0,1", "normal:5,2", -0.5, -0.51, -0.49},
        CorrelationCase{"normals_one", "normal:0,1", "normal:5,2", 1, 0.99999, 1},
        CorrelationCase{"normals_minus_one", "normal:0,1", "normal:5,2", -1, -1, -0.99999},
        // Uniform marginals keep their ranges; the copula's 0.8 becomes
        // (6/π)·asin(0.4) = 0.786 between them.
        CorrelationCase{"uniform_and_triangular", "0.65..0.75", "tri:1,2,4", 0.8, 0.74, 0.8}),
    [](const testing::TestParamInfo<CorrelationCase>& info) { return info.param.name; });

TEST(Correlation, MatrixThatCannotHoldIsRefusedNamingItsVariables) {
    CaseData data;
    data.variables = {variable("a", 0, "", "normal:0,1"), variable("b", 0, "", "normal:0,1"),
                      variable("c", 0, "", "normal:0,1")};
    // Each pair is possible alone, but 0.9 for a-b and for b-c forces a-c to at least 2 × 0.81 - 1
    // = 0.62. With -0.9 the eigenvalues are 1.9, 1.9 and -0.8.
    data.correlations = {{"a", "b", 0.9, ""}, {"b", "c", 0.9, ""}, {"a", "c", -0.9, ""}};
    CaseChain chain;
    for (const CaseVariable& v : data.variables)
        chain.inputs.push_back({v.name, 1, "", 0, uncertainty::ParseDistribution(v.vary, 0), ""});
    try {
        JointDraws draws(chain, data, 1);
        FAIL() << "a matrix with a negative eigenvalue was taken";
    } catch (const CorrelationError& e) {
        EXPECT_STREQ(e.what(), "the correlations of a, b and c cannot hold together: the matrix "
                               "they make is not positive semi-definite");
    }
}

// --------------------------------------------------------- refusals

struct Refusal {
    const char* name;
    const char* text;
    int slot; // of the new sp1 panel: s KPH, d m, f
    const char* message;
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, BindingIsRefusedWithItsMessage) {
    SkidCase skid;
    // Record 4 wrote two results (a crush or momentum formula's pair).
    CalculationRow pair = row(4, "mo2", {{"V1", "KPH", ""}, {"V2", "KPH", ""}}, 0, 50);
    // row() handles one solved box, so both lists are replaced. They run in parallel: box 0 has 50
    // and box 1 has 40, which makes a plain @4 ambiguous.
    pair.solvedSlots = {0, 1};
    pair.results = {50, 40};
    skid.rows.push_back(pair);
    const Refusal& r = GetParam();
    const char* symbols[] = {"s", "d", "f"};
    const char* units[] = {"KPH", "m", ""};
    try {
        ResolveBinding(r.text, {r.slot, symbols[r.slot], units[r.slot]}, skid.data, skid.rows, 5);
        FAIL() << r.text << " was bound";
    } catch (const BindingRefused& e) {
        EXPECT_EQ(std::string(e.what()), r.message);
    }
}

// A digit after the @ makes the text a record reference, so @3.x gets the message for records and
// @d-1 the one for names; names may not begin with a digit, which keeps the two apart. @4.2 fails
// because record 4 solved boxes 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        Refusal{"loop", "@5", 1,
                "record 5 is not stored before this calculation, which becomes record 5: a "
                "binding to it would make a loop"},
        Refusal{"units_not_related", "@d1", 0,
                "case variable d1 is in \"m\" and box 0 (s) takes \"KPH\": no conversion of the "
                "program relates them"},
        Refusal{"record_result_into_a_pure_number", "@1", 2,
                "record 1 s is in \"KPH\" and box 2 (f) takes no unit: no conversion of the "
                "program relates them"},
        Refusal{"record_missing", "@0", 1, "there is no record 0 with a stored result in the file"},
        Refusal{"two_results_unnamed", "@4", 0, "record 4 has 2 results: name the box, as @4.J"},
        Refusal{"box_beside_two_results", "@4.2", 0,
                "box 2 of record 4 is not a result of it (its results: box 0, box 1)"},
        Refusal{"box_not_a_result", "@3.1", 0,
                "box 1 of record 3 is not a result of it (its results: box 0)"},
        Refusal{"record_malformed", "@3.x", 0,
                "\"@3.x\" is not a record's result: give @N or @N.J"},
        Refusal{"name_malformed", "@d-1", 1,
                "\"@d-1\" names no case variable: a name is letters, digits and '_', beginning "
                "with a letter or '_'"},
        Refusal{"name_unknown", "@d3", 1, "the case has no variable \"d3\""}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(Bindings, RelatedUnitsAreConvertedAndTheWorkingShowsIt) {
    SkidCase skid;
    const ResolvedBinding b = ResolveBinding("@d1", {1, "d", "ft"}, skid.data, skid.rows, 4);
    EXPECT_DOUBLE_EQ(b.binding.value, 20 * 3.281);
    EXPECT_EQ(b.boxText, "65.62");
    EXPECT_EQ(b.shown, "d = d1 = 20 m × 3.281 (Feet <-> Meters) = 65.6200 ft");
    const ResolvedBinding speed = ResolveBinding("@1", {0, "S", "MPH"}, skid.data, skid.rows, 4);
    // KPH to MPH divides: 59.6794 / 1.609 = 37.0910. The unrounded result must be the source,
    // since the four decimals of the box text would not pass EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(speed.binding.value, skid.rows[0].results[0] / 1.609);
}

TEST(Bindings, SupersededRecordIsRefusedForItsSuccessor) {
    SkidCase skid;
    skid.data.supersessions.push_back({1, 4, ""});
    EXPECT_THROW(ResolveBinding("@1", {1, "S1", "KPH"}, skid.data, skid.rows, 5), BindingRefused);
    EXPECT_EQ(skid.data.currentFor(1), 4);
    // The superseded record leaves the analysis, and C with it, with a note.
    const CaseChain chain = BuildCaseChain(skid.data, skid.rows);
    // -1 means that the record has no step. Record 3 takes a box from record 1, so it drops out
    // too, and one note covers both.
    EXPECT_EQ(chain.stepOf(1), -1);
    EXPECT_EQ(chain.stepOf(3), -1);
    EXPECT_EQ(chain.notes.size(), 1u);
}

TEST(SkidIdentity, ARecordOnAnOlderVersionIsNamedUntilRecomputed) {
    SkidCase skid;
    skid.data.variables.push_back({"d1", 2, 21, "m", "", "measured again", ""});
    const CaseChain chain = BuildCaseChain(skid.data, skid.rows);
    ASSERT_EQ(chain.notes.size(), 1u);
    EXPECT_EQ(chain.notes[0], "records use version 1 of d1, which has version 2 now: run \"case "
                              "FILE recompute\" first");
    // The chain still evaluates what the records used.
    EXPECT_EQ(chain.inputs[0].value, 20);
}

TEST(StoredAnalysis, RunsAgainTheSameUntilWhatItUsedChanges) {
    SkidCase skid;
    // No record is bound to g, so the correlation added to it further down leaves the inputs of
    // this analysis as they were.
    skid.data.variables.push_back({"g", 1, 0.5, "", "normal:0.5,0.05", "", ""});
    CaseChain chain = BuildCaseChain(skid.data, skid.rows);
    JointSettings settings;
    settings.monteCarlo.samples = 4000;
    settings.monteCarlo.seed = 11;
    settings.monteCarlo.threshold = uncertainty::Threshold{false, 72};
    settings.result = 3;
    const StoredAnalysis stored =
        StoredFormOf(chain, settings, AnalyseCase(chain, skid.data, settings));
    EXPECT_EQ(RunAgainDiffers(skid.data, skid.rows, stored), std::nullopt);

    // Later changes to the case leave what the analysis used alone.
    CaseData later = skid.data;
    // Record 3 now has a successor and surface_f a version 2 around 0.8, yet the stored analysis
    // must still run on record 3 and on version 1.
    later.supersessions.push_back({3, 4, ""});
    later.correlations.push_back({"surface_f", "g", 0.5, ""});
    later.variables.push_back({"surface_f", 2, 0.8, "", "0.75..0.85", "", ""});
    EXPECT_EQ(RunAgainDiffers(later, skid.rows, stored), std::nullopt);

    // A variable version it drew from, edited, is found.
    CaseData edited = skid.data;
    // Index 2 is version 1 of surface_f, changed in place and not by adding a version. The wider
    // range shifts the draws, so the figures no longer match.
    edited.variables[2].vary = "0.65..0.76";
    const auto differs = RunAgainDiffers(edited, skid.rows, stored);
    ASSERT_TRUE(differs);
    EXPECT_NE(differs->find("run again it differs, first at character"), std::string::npos);
}

TEST(Names, WellFormedAndTaken) {
    for (const char* good : {"f", "surface_f", "_d2", "D1"})
        EXPECT_TRUE(WellFormedName(good)) << good;
    for (const char* bad : {"", "2d", "d-1", "d 1", "f\xC3\xA9", std::string(65, 'a').c_str()})
        EXPECT_FALSE(WellFormedName(bad)) << bad;
    SkidCase skid;
    // Names that differ only in case collide, and the answer is the existing name in its own
    // spelling.
    EXPECT_EQ(CollidingName(skid.data, "D1"), "d1");
    EXPECT_EQ(CollidingName(skid.data, "d1"), std::nullopt); // a new version of the same name
    EXPECT_EQ(CollidingName(skid.data, "d4"), std::nullopt);
}

} // namespace
} // namespace velquor::cases
