// The worked cases of ranges, Monte Carlo and sensitivity, computed through
// the panel exactly as a user sets the formula up.
#include "FormulaPanel.h"

#include "base/LocaleFreeNumber.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/NumberFormat.h"
#include "uncertainty/Render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velquor::uncertainty {
namespace {

using testing::FormulaPanel;

struct Vary {
    int slot;
    const char* spec;
};

// Varied inputs keep the order of `varies`, which the tests rely on when they index `at` and
// `sensitivity`. Without `mc` the request has no sampling settings, so a test that reads
// monteCarlo must pass them.
UncertaintyResult analyse(const std::string& key, const Category& category,
                          std::map<int, std::string> typed, const std::vector<Vary>& varies,
                          std::optional<MonteCarloSettings> mc = std::nullopt,
                          Units units = Units::Metric) {
    FormulaPanel panel(key, units, category, typed);
    UncertaintyRequest request{panel.state(), {}, mc};
    for (const Vary& v : varies) {
        std::optional<double> nominal;
        // A ± text is read around the value in its box: 22 typed with "±2" gives 20..24. An empty
        // box passes no nominal, which the other forms do not need. The count check keeps
        // operator[] from adding an empty entry.
        if (typed.count(v.slot))
            nominal = ReadNumberPrefix(typed[v.slot]).value;
        request.varied.push_back({v.slot, ParseDistribution(v.spec, nominal)});
    }
    return Analyse(request);
}

// ------------------------------------------------------------------ ranges

struct RangeCase {
    const char* name;
    const char* key;
    Category category;
    std::map<int, std::string> typed;
    std::vector<Vary> varies;
    const char* low;
    const char* high;
    std::vector<const char*> lowAt; // the varied inputs where the low end is reached
};

class ExactRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ExactRange, EndsAreReachedAndProven) {
    const RangeCase& c = GetParam();
    UncertaintyResult r = analyse(c.key, c.category, c.typed, c.varies);
    ASSERT_EQ(r.outputs.size(), 1u);
    const RangeResult& range = r.outputs[0].range;
    ASSERT_TRUE(range.hasAnswer);
    EXPECT_EQ(FormatValue(range.low.value), c.low);
    EXPECT_EQ(FormatValue(range.high.value), c.high);
    for (const RangeEndResult* end : {&range.low, &range.high}) {
        EXPECT_TRUE(end->proven);
        // The tolerance is relative: at 57.5085 the proven bound may lie about 0.0000575 away. An
        // end of exactly 0 would demand a bound of exactly 0.
        EXPECT_LE(std::fabs(end->provenBound - end->value), 1e-6 * std::fabs(end->value));
    }
    ASSERT_EQ(range.low.at.size(), c.lowAt.size());
    for (std::size_t k = 0; k < c.lowAt.size(); ++k) {
        // "*" stands for an input of zero. A numerical search can stop at a tiny non-zero angle
        // whose text differs, so it is compared as a number.
        if (std::string(c.lowAt[k]) != "*") {
            EXPECT_EQ(FormatInput(range.low.at[k]), c.lowAt[k]) << "input " << k;
        } else {
            EXPECT_NEAR(range.low.at[k], 0, 1e-9) << "input " << k;
        }
    }
    EXPECT_FALSE(range.withoutAnswer);
}

// Skid speed grows as √(d × f), so its ends lie at corners: 57.5085 × √((24 × 0.75) / (20 × 0.65))
// = 67.6701. Solved for f, the low end needs the lowest speed and the longest distance, 55 and 22.
// Closing speed follows the cosine rule: with 50 and 30° it is least where slot 1 is 50 × cos 30°
// = 43.3013, giving 50 × sin 30° = 25. In the last case it is 60 − 50 = 10 at angle 0, and highest
// at 40, 70 and 20°.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactRange,
    ::testing::Values(RangeCase{"SkidSpeedAtTheCorners",
                                "sp1",
                                Category::SpeedMphKph,
                                {},
                                {{1, "20..24"}, {2, "0.65..0.75"}},
                                "57.5085",
                                "67.6701",
                                {"20", "0.65"}},
                      RangeCase{"DragFactorFromSpeedAndDistance",
                                "sp1",
                                Category::SpeedMphKph,
                                {},
                                {{0, "55..60"}, {1, "20..22"}},
                                "0.5405",
                                "0.7075",
                                {"55", "22"}},
                      // The corners alone give 28.3183 as the lowest closing speed.
                      RangeCase{"ClosingSpeedLowestInside",
                                "sp12",
                                Category::SpeedMphKph,
                                {{2, "50"}, {3, "30"}},
                                {{1, "30..60"}},
                                "25.0000",
                                "30.0641",
                                {"43.3013"}},
                      // Three inputs, the angle's extreme inside its range (cos is 1 at 0).
                      RangeCase{"ClosingSpeedAngleThroughZero",
                                "sp12",
                                Category::SpeedMphKph,
                                {},
                                {{1, "40..50"}, {2, "60..70"}, {3, "-10..20"}},
                                "10.0000",
                                "35.1813",
                                {"50", "60", "*"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is an angle found by arcsine: V3 = 10 gives asin(10 / 20) = 30° and V3 = 20 gives
// asin(1) = 90°, the two expected ends.
TEST(PartlyWithoutAnswer, RangeCoversTheAnsweredPartAndNamesACombinationWithout) {
    // r = V3 × sin(D1) / ΔV1 passes 1 at V3 = 20: beyond it there is no angle.
    UncertaintyResult r = analyse("mo10", Category::Momentum, {{2, "20"}, {3, "90"}},
                                  {{1, "10..30"}}, MonteCarloSettings{10000, 1, std::nullopt});
    const RangeResult& range = r.outputs.at(0).range;
    ASSERT_TRUE(range.hasAnswer);
    EXPECT_EQ(FormatValue(range.low.value), "30.0000");
    EXPECT_EQ(FormatValue(range.high.value), "90.0000");
    ASSERT_TRUE(range.withoutAnswer);
    EXPECT_GT(range.withoutAnswer->first.at(0), 20);
    EXPECT_EQ(range.withoutAnswer->second, "Impossible input values");
    const MonteCarloResult& mc = *r.outputs[0].monteCarlo;
    // Half of 10..30 lies above 20, so about half of the uniform draws fail. The standard error is
    // √(0.5 × 0.5 / 10000) = 0.005, and the tolerance allows four of them.
    EXPECT_NEAR(static_cast<double>(mc.withoutAnswer) / mc.samples, 0.5, 0.02);
    EXPECT_GE(mc.min, range.low.value);
    EXPECT_LE(mc.max, range.high.value);
}

TEST(NoAnswerAnywhere, TheNominalCasesMessage) {
    // Ss = √(Sc² − Se²) with Se above Sc everywhere.
    UncertaintyResult r = analyse("sp5", Category::SpeedMphKph, {{0, "30"}}, {{2, "40..50"}},
                                  MonteCarloSettings{1000, 1, std::nullopt});
    // The output is still listed when nothing can be computed; the reason sits on the whole
    // result. Even the smallest Se fails: 30² − 40² = −700.
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_FALSE(r.outputs[0].range.hasAnswer);
    EXPECT_EQ(r.message, "Cannot take the Sqare root of a negative number");
    EXPECT_EQ(r.outputs[0].monteCarlo->withoutAnswer, 1000);
}

// There are two ways to end without outputs: a box Calculate refuses to solve gives a message,
// while a formula with no box left to solve gives a note and no message.
TEST(MessageRule, NothingToVary) {
    // sp17 cannot solve for t: Calculate shows a message.
    UncertaintyResult r =
        analyse("sp17", Category::SpeedMphKph, {{0, "50"}, {1, "30"}, {3, "2"}}, {{1, "25..35"}});
    EXPECT_TRUE(r.outputs.empty());
    EXPECT_EQ(r.message, "You cannot calculate for 't'");
    // Every box filled: Calculate solves nothing, and the analysis says so.
    UncertaintyResult none =
        analyse("sp1", Category::SpeedMphKph, {{0, "60"}, {1, "20"}, {2, "0.7"}}, {{1, "19..21"}});
    EXPECT_TRUE(none.outputs.empty());
    EXPECT_FALSE(none.message);
    ASSERT_EQ(none.notes.size(), 1u);
    EXPECT_EQ(none.notes[0],
              "Calculate solves no box here: every box this formula can solve is filled");
}

// -------------------------------------------------------------- Monte Carlo

TEST(MonteCarlo, SkidSpeedPercentilesAndThreshold) {
    UncertaintyResult r =
        analyse("sp1", Category::SpeedMphKph, {}, {{1, "20..24"}, {2, "0.65..0.75"}},
                MonteCarloSettings{1000000, 1, Threshold{true, 65}});
    const MonteCarloResult& mc = *r.outputs.at(0).monteCarlo;
    EXPECT_EQ(mc.withoutAnswer, 0);
    // Three of the seven percentiles have reference values; the rest are checked for order alone.
    // The exact lookup works because 2.5, 50 and 97.5 have exact binary forms.
    const std::map<double, double> expected = {{2.5, 58.64}, {50, 62.54}, {97.5, 66.55}};
    for (const Percentile& p : mc.percentiles) {
        if (expected.count(p.percent)) {
            EXPECT_NEAR(p.value, expected.at(p.percent), 0.05) << p.percent << "%";
        }
    }
    ASSERT_EQ(mc.percentiles.size(), 7u);
    for (std::size_t i = 1; i < mc.percentiles.size(); ++i)
        EXPECT_LE(mc.percentiles[i - 1].value, mc.percentiles[i].value);
    ASSERT_TRUE(mc.threshold);
    EXPECT_NEAR(mc.threshold->probability, 0.1383, 0.002);
    EXPECT_LT(mc.threshold->low95, mc.threshold->probability);
    EXPECT_GT(mc.threshold->high95, mc.threshold->probability);
    // The interval's width is compared with the normal approximation, about 0.00135. Its ends are
    // not compared that way, since they need not be equally far from the estimate.
    EXPECT_NEAR(mc.threshold->high95 - mc.threshold->low95,
                2 * 1.96 * std::sqrt(0.1383 * 0.8617 / 1e6), 1e-5);
    // A sample has to land in exactly one bin, the largest included, although it lies on the top
    // edge. As no draw failed, the counts add up to the sample count.
    long long counted = 0;
    for (long long count : mc.histogram)
        counted += count;
    EXPECT_EQ(mc.histogram.size(), 50u);
    EXPECT_EQ(counted, 1000000);
    // The upper limit is 67.6702 and not the printed 67.6701: the true corner is about 67.67012,
    // so a draw close to it may exceed the rounded figure.
    EXPECT_GE(mc.min, 57.5085);
    EXPECT_LE(mc.max, 67.6702);
}

// With t = 1 the result equals the varied input, so its statistics test the draws directly. The
// triangular SD is √(2100 / 18) ≈ 10.8, so the mean's standard error is 10.8 / √200000 ≈ 0.024,
// and 0.1 allows about four of them.
TEST(MonteCarlo, TriangularAndNormalDrawsHaveTheirMoments) {
    UncertaintyResult tri = analyse("di2", Category::Distance, {{2, "1"}}, {{1, "tri:10,20,60"}},
                                    MonteCarloSettings{200000, 7, std::nullopt});
    // d = V × t with t = 1: the triangular mean is (10 + 20 + 60) / 3 = 30.
    EXPECT_NEAR(tri.outputs.at(0).monteCarlo->mean, 30, 0.1);
    UncertaintyResult normal = analyse("di2", Category::Distance, {{2, "1"}}, {{1, "normal:20,2"}},
                                       MonteCarloSettings{200000, 7, std::nullopt});
    const MonteCarloResult& mc = *normal.outputs.at(0).monteCarlo;
    EXPECT_NEAR(mc.mean, 20, 0.02);
    EXPECT_NEAR(mc.sd, 2, 0.02);
    EXPECT_NEAR(mc.percentiles.at(1).value, 20 - 1.96 * 2, 0.05); // 2.5%
    // The range of a normal input is its mean ± 3 SD.
    EXPECT_EQ(FormatValue(normal.outputs[0].range.low.value), "14.0000");
}

// The JSON is compared as whole text, so a difference in one last digit between two runs of seed 5
// fails. Thread timing or state left by an earlier run must not reach the output.
TEST(MonteCarlo, SameSeedSameOutputOtherSeedOther) {
    auto run = [](std::uint64_t seed) {
        return analyse("sp1", Category::SpeedMphKph, {},
                       {{1, "normal:22,1"}, {2, "tri:0.6,0.7,0.75"}},
                       MonteCarloSettings{20000, seed, Threshold{false, 60}});
    };
    std::string first = RenderJsonObject(run(5));
    EXPECT_EQ(first, RenderJsonObject(run(5)));
    EXPECT_NE(first, RenderJsonObject(run(6)));
}

// -------------------------------------------------------------- sensitivity

TEST(Sensitivity, SwingsAndShares) {
    // A row moves one input to its ends while the other keeps its typed value: 59.6794 is d = 20
    // with f = 0.7. The share is the squared swing over the sum of squares: 5.6961² = 32.45 and
    // 4.4737² = 20.01 give 32.45 / 52.46 = 61.85%.
    UncertaintyResult r =
        analyse("sp1", Category::SpeedMphKph, {{1, "22"}, {2, "0.7"}}, {{1, "±2"}, {2, "±0.05"}});
    const auto& rows = r.outputs.at(0).sensitivity;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(FormatValue(*rows[0].atLow), "59.6794");
    EXPECT_EQ(FormatValue(*rows[0].atHigh), "65.3755");
    EXPECT_EQ(FormatValue(*rows[1].atLow), "60.3155");
    EXPECT_EQ(FormatValue(*rows[1].atHigh), "64.7892");
    EXPECT_EQ(FormatPercent(rows[0].share), "61.85%");
    EXPECT_EQ(FormatPercent(rows[1].share), "38.15%");
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(r.outputs[0].warnings.empty()) << r.outputs[0].warnings.front();
}

// The warning comes from moving Y one degree each way, not from the range given for slot 4. V2 is
// not linear in Y, so the two moves differ in size and both are reported.
TEST(Sensitivity, NearCollinearMomentumWarnsPerDegree) {
    UncertaintyResult r =
        analyse("mo2", Category::Momentum,
                {{2, "40"}, {3, "35"}, {4, "1500"}, {5, "1200"}, {6, "30"}, {7, "60"}, {8, "10"}},
                {{4, "1450..1550"}});
    const OutputResult& v2 = r.outputs.at(0);
    ASSERT_EQ(v2.symbol, "V2");
    ASSERT_EQ(v2.warnings.size(), 1u);
    EXPECT_EQ(v2.warnings[0],
              "V2 depends very strongly on Y: Y one degree higher moves V2 by "
              "-8.99%, one degree lower moves V2 by +11.00% (more than 2% per degree)");
    EXPECT_EQ(r.notes.size(), 1u); // V1 from V2 unrounded
}

// At the typed values Si² is only about 9.05. One percent more Se adds 50.5² × 0.0201 ≈ 51.3, so
// Si goes from about 3.01 to 7.77, or +158%. One percent less takes away about 50.7 and leaves the
// root of a negative number.
TEST(Sensitivity, OnePercentMovingMoreThanFivePercentWarns) {
    // Si = √(Se² − 2 a d K) close to zero: a small change of Se moves it a lot.
    UncertaintyResult r = analyse("sp18", Category::SpeedMphKph,
                                  {{1, "50.5"}, {2, "7.6"}, {3, "12.9"}}, {{3, "12.5..12.9"}});
    const auto& warnings = r.outputs.at(0).warnings;
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "Si depends very strongly on Se: Se 1% higher moves Si by +158.11%, "
                           "1% lower leaves no answer (more than 5% per 1%)");
}

// ------------------------------------------------------------------- RANGE

struct RangeTextCase {
    const char* name;
    const char* spec;
    std::optional<double> nominal;
    // `natural` is the centre the text implies: the middle of a plain range, the mode of a
    // triangular one, the mean of a normal one. For tri:1,2,4 it is 2, not the middle 2.5.
    double low, high, natural;
    Distribution::Shape shape;
};

class RangeTextForms : public ::testing::TestWithParam<RangeTextCase> {};

TEST_P(RangeTextForms, Read) {
    const RangeTextCase& c = GetParam();
    Distribution d = ParseDistribution(c.spec, c.nominal);
    EXPECT_DOUBLE_EQ(d.low, c.low);
    EXPECT_DOUBLE_EQ(d.high, c.high);
    EXPECT_DOUBLE_EQ(d.naturalNominal(), c.natural);
    EXPECT_EQ(d.shape, c.shape);
}

using Shape = Distribution::Shape;
// A normal text has no ends of its own, so mean ± 3 SD serves: 10 ± 3 × 0.5 gives 8.5..11.5. Equal
// ends, as in "3..3", are a valid range.
INSTANTIATE_TEST_SUITE_P(
    Forms, RangeTextForms,
    ::testing::Values(
        RangeTextCase{"Range", "20..24", std::nullopt, 20, 24, 22, Shape::Uniform},
        RangeTextCase{"NegativeRange", "-5.5..-1e0", std::nullopt, -5.5, -1, -3.25, Shape::Uniform},
        RangeTextCase{"PointRange", "3..3", std::nullopt, 3, 3, 3, Shape::Uniform},
        RangeTextCase{"Tolerance", "±2", 22, 20, 24, 22, Shape::Uniform},
        RangeTextCase{"AsciiTolerance", "+-0.05", 0.7, 0.65, 0.75, 0.7, Shape::Uniform},
        RangeTextCase{"Triangular", "tri:1,2,4", std::nullopt, 1, 4, 2, Shape::Triangular},
        RangeTextCase{"Normal", "normal:10,0.5", std::nullopt, 8.5, 11.5, 10, Shape::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeTextErrorCase {
    const char* name;
    const char* spec;
    std::optional<double> nominal;
    const char* says;
};

class RangeTextErrors : public ::testing::TestWithParam<RangeTextErrorCase> {};

TEST_P(RangeTextErrors, NameWhatIsWrong) {
    const RangeTextErrorCase& c = GetParam();
    // Only RangeTextError is caught: an exception of another type leaves the test body, and the
    // test framework reports it as a failure.
    try {
        ParseDistribution(c.spec, c.nominal);
        FAIL() << "accepted " << c.spec;
    } catch (const RangeTextError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
}

// The overflow cases use finite numbers whose results are not finite. A double ends near 1.8e308,
// which 3 × 1e308, the width 2e308 of "-1e308..1e308" and the upper end 1e308 + 1e308 all exceed.
INSTANTIATE_TEST_SUITE_P(
    Errors, RangeTextErrors,
    ::testing::Values(
        RangeTextErrorCase{"NoForm", "22", std::nullopt, "is not LOW..HIGH"},
        RangeTextErrorCase{"NotANumber", "20..abc", std::nullopt, "\"abc\" is not a number"},
        RangeTextErrorCase{"EmptyEnd", "20..", std::nullopt, "\"\" is not a number"},
        RangeTextErrorCase{"Infinite", "1..inf", std::nullopt, "\"inf\" is not a number"},
        RangeTextErrorCase{"NormalBeyondDoubles", "normal:1,1e308", std::nullopt,
                      "is beyond the numbers this program computes with"},
        RangeTextErrorCase{"WidthBeyondDoubles", "-1e308..1e308", std::nullopt,
                      "is beyond the numbers this program computes with"},
        RangeTextErrorCase{"ToleranceBeyondDoubles", "±1e308", 1e308,
                      "is beyond the numbers this program computes with"},
        RangeTextErrorCase{"LowAboveHigh", "24..20", std::nullopt, "the low end is above the high end"},
        RangeTextErrorCase{"ToleranceWithoutValue", "±2", std::nullopt, "needs a value in the box"},
        RangeTextErrorCase{"NegativeTolerance", "±-2", 5, "the tolerance is negative"},
        RangeTextErrorCase{"TriangularTwoNumbers", "tri:1,2", std::nullopt, "needs 3 numbers"},
        RangeTextErrorCase{"ModeOutside", "tri:1,5,4", std::nullopt, "the mode is above the high end"},
        RangeTextErrorCase{"NegativeSd", "normal:10,-1", std::nullopt,
                      "the standard deviation is negative"},
        RangeTextErrorCase{"NormalThreeNumbers", "normal:1,2,3", std::nullopt, "needs 2 numbers"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariedBoxes, ResultBoxesAndTheSolvedBoxAreRefused) {
    FormulaPanel sp12("sp12", Units::Metric, Category::SpeedMphKph,
                      {{1, "50"}, {2, "40"}, {3, "60"}});
    EXPECT_THROW(PrepareVariedPanel(sp12.state(), {{0, ParseDistribution("1..2", {})}}),
                 std::invalid_argument);
    FormulaPanel sp1("sp1", Units::Metric, Category::SpeedMphKph, {{1, "20"}, {2, "0.7"}});
    // EXPECT_THROW checks the type alone; here the whole message matters, because it names the box
    // and tells the user what to do.
    try {
        PrepareVariedPanel(sp1.state(), {{0, ParseDistribution("50..60", {})}});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "box 0 (s) is the box Calculate solves, so it cannot be "
                                         "varied; leave the box to solve empty");
    }
    FormulaState prepared = PrepareVariedPanel(sp1.state(), {{1, ParseDistribution("20..24", {})}});
    EXPECT_EQ(prepared.boxes[1].text, "20"); // typed text wins over the middle
    // Box 1 is empty here, so the middle of the range, (20 + 23) / 2 = 21.5, is written in.
    // Otherwise s and d would both be empty, leaving two unknowns.
    FormulaPanel empty("sp1", Units::Metric, Category::SpeedMphKph, {{2, "0.7"}});
    EXPECT_EQ(
        PrepareVariedPanel(empty.state(), {{1, ParseDistribution("20..23", {})}}).boxes[1].text,
        "21.5");
}

} // namespace
} // namespace velquor::uncertainty
