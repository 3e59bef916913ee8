// Ranges, refusals and sensitivity where an analysis could mislead: an end
// inside the ranges, in a valley that starts from a corner, beside a pole;
// values Calculate refuses; an input whose ends give the same result.
#include "FormulaPanel.h"

#include "base/AppError.h"
#include "base/NumberText.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velquor::uncertainty {
namespace {

using testing::FormulaPanel;

struct Vary {
    int slot;
    const char* range; // as typed after --vary
};

struct PanelSetup {
    const char* key;
    Category category;
    Units units;
    std::map<int, std::string> typed;
    std::vector<Vary> varies;
};

UncertaintyResult analyse(const PanelSetup& s,
                          std::optional<MonteCarloSettings> mc = std::nullopt) {
    FormulaPanel panel(s.key, s.units, s.category, s.typed);
    UncertaintyRequest request{panel.state(), {}, mc};
    for (const Vary& v : s.varies) {
        std::optional<double> nominal;
        if (s.typed.count(v.slot))
            nominal = std::stod(s.typed.at(v.slot));
        request.varied.push_back({v.slot, ParseDistribution(v.range, nominal)});
    }
    return Analyse(request);
}

const PanelSetup kMo2Y170 = {"mo2",
                             Category::Momentum,
                             Units::Metric,
                             {{2, "40"}, {3, "35"}, {4, "1500"}, {5, "1200"}, {6, "30"}, {7, "60"}},
                             {{8, "170..190"}}};

// ------------------------------------------------------------------ ranges

// An end is "unbounded", or its value as the lines show it and whether it is proven.
struct End {
    const char* value;
    bool proven;
};
constexpr End kUnbounded{"unbounded", false};

struct RangeCase {
    const char* name;
    PanelSetup setup;
    End low, high;
};

class ReferenceRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ReferenceRange, EndsBoundsAndPoles) {
    const RangeCase& c = GetParam();
    const UncertaintyResult r = analyse(c.setup, MonteCarloSettings{4000, 3, std::nullopt});
    ASSERT_FALSE(r.outputs.empty());
    const RangeResult& range = r.outputs[0].range;
    ASSERT_TRUE(range.hasAnswer);
    for (const auto& [end, expected] : {std::pair{&range.low, c.low}, {&range.high, c.high}}) {
        const bool unbounded = std::string(expected.value) == "unbounded";
        EXPECT_EQ(end->unbounded, unbounded) << (end == &range.low ? "low" : "high");
        if (!unbounded) {
            EXPECT_EQ(FormatValue(end->value), expected.value);
        }
        EXPECT_EQ(end->proven, expected.proven) << (end == &range.low ? "low" : "high");
    }
    // A bound is never on the inner side of the value reached.
    EXPECT_LE(range.low.provenBound, range.low.value);
    EXPECT_GE(range.high.provenBound, range.high.value);
    if (range.low.proven) {
        EXPECT_LE(range.low.value - range.low.provenBound,
                  1e-6 * std::max(std::fabs(range.low.value), std::fabs(range.high.value)));
    }
    if (range.high.proven) {
        EXPECT_LE(range.high.provenBound - range.high.value, 1e-6 * std::fabs(range.high.value));
    }
    // No sample with an answer lies beyond what is proven.
    const MonteCarloResult& mc = *r.outputs[0].monteCarlo;
    if (!mc.percentiles.empty()) {
        EXPECT_GE(mc.min, range.low.provenBound);
        EXPECT_LE(mc.max, range.high.provenBound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceRange,
    ::testing::Values(
        RangeCase{
            "Corner",
            {"sp1", Category::SpeedMphKph, Units::Metric, {}, {{1, "20..24"}, {2, "0.65..0.75"}}},
            {"57.5085", true},
            {"67.6701", true}},
        // The closing speed's lowest lies inside the range of S1, in both systems.
        RangeCase{
            "Interior",
            {"sp12", Category::SpeedMphKph, Units::Metric, {{2, "50"}, {3, "30"}}, {{1, "30..60"}}},
            {"25.0000", true},
            {"30.0641", true}},
        RangeCase{"InteriorEnglish",
                  {"sp12",
                   Category::SpeedMphKph,
                   Units::English,
                   {{2, "50"}, {3, "30"}},
                   {{1, "30..60"}}},
                  {"25.0000", true},
                  {"30.0641", true}},
        // ΔV is 0 where V2 = V4 = 25 (both at a bound) and D2 = A2: a valley
        // the corners alone never reach (they give 2.1810).
        RangeCase{"ValleyFromACorner",
                  {"mo6",
                   Category::Momentum,
                   Units::English,
                   {},
                   {{1, "25..35"}, {2, "15..25"}, {3, "80..120"}, {4, "85..95"}}},
                  {"0.0000", true},
                  {"24.2877", true}},
        // 1 − e·f/100 passes 0 at e = 142.857: the lowest at a corner is
        // proven, the highest has no bound.
        RangeCase{"PoleBesideACorner",
                  {"sp40",
                   Category::SpeedFtsMs,
                   Units::Metric,
                   {{1, "100"}, {2, "0.7"}},
                   {{3, "40..160"}}},
                  {"38.7137", true},
                  kUnbounded},
        RangeCase{"PoleUnderARoot",
                  {"fa2", Category::Fall, Units::Metric, {{1, "10"}, {2, "1"}}, {{3, "-15..5"}}},
                  {"65.0748", true},
                  kUnbounded},
        // sin Y passes 0 at 180°: V2 passes any value on both sides.
        RangeCase{"PoleOnBothSides", kMo2Y170, kUnbounded, kUnbounded},
        // v1 − v2 passes 0 inside seven varied inputs.
        RangeCase{"PoleAmongSevenInputs",
                  {"di8",
                   Category::Distance,
                   Units::Metric,
                   {},
                   {{1, "19..21"},
                    {2, "14..22"},
                    {3, "2.8..3.2"},
                    {4, "0.65..0.75"},
                    {5, "4.8..5.2"},
                    {6, "4.3..4.7"},
                    {7, "9.5..10.5"}}},
                  kUnbounded,
                  kUnbounded}),
    [](const auto& info) { return std::string(info.param.name); });

// Uniform and triangular draws never leave the box, so neither may their results.
TEST(MonteCarloInsideTheRange, UniformAndTriangular) {
    for (const char* shape : {"uniform", "triangular"}) {
        const bool tri = std::string(shape) == "triangular";
        const PanelSetup mo6{"mo6",
                             Category::Momentum,
                             Units::English,
                             {},
                             {{1, tri ? "tri:25,27,35" : "25..35"},
                              {2, tri ? "tri:15,24,25" : "15..25"},
                              {3, tri ? "tri:80,85,120" : "80..120"},
                              {4, tri ? "tri:85,86,95" : "85..95"}}};
        const PanelSetup sp12{"sp12",
                              Category::SpeedMphKph,
                              Units::Metric,
                              {},
                              {{1, tri ? "tri:40,41,50" : "40..50"},
                               {2, tri ? "tri:60,69,70" : "60..70"},
                               {3, tri ? "tri:-10,0,20" : "-10..20"}}};
        for (const PanelSetup& s : {mo6, sp12}) {
            const UncertaintyResult r = analyse(s, MonteCarloSettings{50000, 11, std::nullopt});
            const RangeResult& range = r.outputs.at(0).range;
            const MonteCarloResult& mc = *r.outputs[0].monteCarlo;
            EXPECT_TRUE(range.low.proven && range.high.proven) << s.key << " " << shape;
            EXPECT_GE(mc.min, range.low.provenBound) << s.key << " " << shape;
            EXPECT_LE(mc.max, range.high.provenBound) << s.key << " " << shape;
            EXPECT_EQ(mc.withoutAnswer, 0);
        }
    }
}

// ------------------------------------------------ what Calculate refuses

TEST(CalculateRefuses, TheSameValuesCountAsWithoutAnAnswer) {
    // The writable limit is CurrencyUnits's own.
    for (double x : {922337203685477.0, 922337203685477.5, 922337203685477.6, 922337203685478.0,
                     -922337203685477.6, 1e300}) {
        bool written = true;
        try {
            CurrencyUnits(x);
        } catch (const AppError&) {
            written = false;
        }
        EXPECT_EQ(CalculateCanWrite(x), written) << std::to_string(x);
    }

    // bi2: at 90° Calculate says "Cannot divide a number by 0" (its cosine
    // stands for 0); towards it the speed has no bound.
    const UncertaintyResult bi2 = analyse({"bi2",
                                           Category::Bicycle,
                                           Units::Metric,
                                           {{1, "10"}, {2, "85"}, {3, "1"}},
                                           {{2, "80..90"}}},
                                          MonteCarloSettings{2000, 1, std::nullopt});
    const RangeResult& vault = bi2.outputs.at(0).range;
    EXPECT_TRUE(vault.high.unbounded);
    EXPECT_LT(vault.high.at.at(0), 90);
    EXPECT_EQ(FormatValue(vault.low.value), "60.4627");
    ASSERT_TRUE(vault.withoutAnswer);
    EXPECT_EQ(vault.withoutAnswer->second, "Cannot divide a number by 0");

    // df1 with W = 1E12: F above 9.22E14 is "6 : Overflow", also for the
    // nominal (1.25E15) and for the samples.
    const UncertaintyResult df1 =
        analyse({"df1", Category::DragFactor, Units::Metric, {{2, "1e12"}}, {{1, "500..2000"}}},
                MonteCarloSettings{10000, 1, std::nullopt});
    const OutputResult& force = df1.outputs.at(0);
    EXPECT_FALSE(force.nominal);
    EXPECT_TRUE(force.range.high.proven);
    EXPECT_LT(force.range.high.value, 922337203685477.6);
    EXPECT_GT(force.range.high.value, 9.2233e14);
    EXPECT_EQ(force.range.withoutAnswer->second, "6 : Overflow");
    EXPECT_NEAR(static_cast<double>(force.monteCarlo->withoutAnswer) / 10000,
                (2000 - 922.337) / 1500, 0.02);
    EXPECT_LT(force.monteCarlo->max, 922337203685477.6);
    EXPECT_TRUE(std::isfinite(force.monteCarlo->mean));
    EXPECT_TRUE(std::isfinite(force.monteCarlo->sd));

    // mo2 at Y = 180 exactly: Calculate says "6 : Overflow", so the nominal is none.
    PanelSetup at180 = kMo2Y170;
    at180.typed[8] = "180";
    at180.varies = {{4, "1450..1550"}};
    const UncertaintyResult head = analyse(at180);
    ASSERT_EQ(head.outputs.size(), 2u);
    EXPECT_FALSE(head.outputs[0].nominal);
    EXPECT_FALSE(head.outputs[1].nominal);
}

TEST(CalculateRefuses, APoleIsRecognisedAtOnce) {
    const UncertaintyResult r = analyse(kMo2Y170, MonteCarloSettings{1000, 1, std::nullopt});
    for (const OutputResult& out : r.outputs) {
        EXPECT_TRUE(out.range.low.unbounded && out.range.high.unbounded) << out.symbol;
        EXPECT_TRUE(std::isinf(out.range.low.provenBound) && out.range.low.provenBound < 0);
        EXPECT_NEAR(out.range.high.at.at(0), 180, 1e-6);
        // The variance has no bound: its shares mean nothing.
        EXPECT_FALSE(out.sensitivity.at(0).firstOrderShare);
        EXPECT_TRUE(out.sensitivity[0].changeUnbounded);
        EXPECT_FALSE(out.sensitivity[0].largestChange);
    }
    EXPECT_EQ(r.outputs.at(0).range.withoutAnswer->second, "6 : Overflow");
}

// ------------------------------------------------------------ sensitivity

struct SensitivityCase {
    const char* name;
    PanelSetup setup;
    int output;
    int driving;     // the input that moves the result most
    bool endsHideIt; // its ends give the same result, or one has no answer
};

class DrivingInput : public ::testing::TestWithParam<SensitivityCase> {};

TEST_P(DrivingInput, IsNamedByTheLargestChangeAndTheFirstOrderShare) {
    const SensitivityCase& c = GetParam();
    const UncertaintyResult r = analyse(c.setup, MonteCarloSettings{20000, 1, std::nullopt});
    const auto& rows = r.outputs.at(c.output).sensitivity;
    const SensitivityRow& driver = rows.at(c.driving);
    if (c.endsHideIt) {
        EXPECT_LT(driver.share, 0.01); // what the ends alone say
    }
    double firstOrderSum = 0;
    for (const SensitivityRow& row : rows) {
        ASSERT_TRUE(row.largestChange && row.firstOrderShare);
        EXPECT_TRUE(row.changeProven);
        EXPECT_GE(*row.largestChange, 0);
        firstOrderSum += *row.firstOrderShare;
        if (row.input == c.driving)
            continue;
        EXPECT_GT(*driver.largestChange, *row.largestChange) << "input " << row.input;
        EXPECT_GT(*driver.firstOrderShare, *row.firstOrderShare) << "input " << row.input;
    }
    EXPECT_GT(*driver.firstOrderShare, 0.5);
    EXPECT_LE(firstOrderSum, 1.05); // first-order shares add up to at most the whole
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrivingInput,
    ::testing::Values(
        // V2 is lowest at Y = 90, the same at 70 and 110.
        SensitivityCase{
            "PeakInside",
            {"mo2",
             Category::Momentum,
             Units::Metric,
             {{2, "40"}, {3, "35"}, {4, "1500"}, {5, "1200"}, {6, "30"}, {7, "60"}, {8, "90"}},
             {{8, "70..110"}, {4, "1450..1550"}}},
            0,
            0,
            true},
        // 1 + tan² Ang is even: ±20° gives the same energy at both ends.
        SensitivityCase{"EvenInTheAngle",
                        {"da5",
                         Category::DamageCrush,
                         Units::Metric,
                         {{1, "40"}, {2, "800"}, {3, "150"}, {4, "20"}, {5, "25"}, {6, "0"}},
                         {{6, "±20"}, {1, "38..42"}, {4, "19..21"}}},
                        0,
                        0,
                        true},
        // At a = 3 there is no answer; a still moves Si from 0 to 81.
        SensitivityCase{"AnEndWithoutAnswer",
                        {"sp18",
                         Category::SpeedMphKph,
                         Units::Metric,
                         {{1, "20"}, {3, "30"}},
                         {{2, "-8..3"}, {3, "25..35"}}},
                        0,
                        0,
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sensitivity, LargestChangeOverTheWholeRangeOfOneInput) {
    // sp18, a alone over −8..3 (d = 30): Si from 81.3683 at −8 down to 0
    // where the root reaches 0, then no answer.
    const UncertaintyResult r = analyse(
        {"sp18", Category::SpeedMphKph, Units::Metric, {{1, "20"}, {3, "30"}}, {{2, "-8..3"}}});
    const SensitivityRow& a = r.outputs.at(0).sensitivity.at(0);
    EXPECT_FALSE(a.atHigh);
    EXPECT_EQ(FormatValue(*a.lowest), "0.0000");
    EXPECT_EQ(FormatValue(*a.highest), "81.3683");
    EXPECT_EQ(FormatValue(*a.largestChange), "81.3683");
    EXPECT_FALSE(a.firstOrderShare); // no Monte Carlo ran
    EXPECT_EQ(FormatPercent(std::nan("")), "n/a");
}

TEST(Warnings, ABoxValueOutsideItsOwnRange) {
    const UncertaintyResult r = analyse({"ac3",
                                         Category::Acceleration,
                                         Units::Metric,
                                         {{1, "10"}, {2, "3"}, {3, "4"}},
                                         {{3, "5..15"}}});
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], "the value of t in its box, 4, lies outside its range 5..15: the "
                             "nominal result and the sensitivity are taken at 4");
    EXPECT_TRUE(analyse({"ac3",
                         Category::Acceleration,
                         Units::Metric,
                         {{1, "10"}, {2, "3"}, {3, "5"}},
                         {{3, "5..15"}}})
                    .warnings.empty());
}

} // namespace
} // namespace velquor::uncertainty
