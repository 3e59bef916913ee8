/*
 * Checks how ReadPrecrashTable turns the text of a recorder's table into samples, units and
 * channels, or into refusals with a line and a reason. Two parameterised suites carry most of the
 * cases: one lists texts that must be read and the values they give, the other texts that must be
 * refused, with the line and part of the reason. Single tests then cover switch values, column
 * names, unknown columns, the limits on size and on listed refusals, and the speed units.
 */
#include "precrash/TableReader.h"
#include "precrash/PrecrashFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velquor::precrash {
namespace {

// One text that must be read, with what it must give. The time and speed lists may be shorter than
// samples: they are compared from the first sample on, so BrakingFromSeventyTwo checks 3 of its 11
// rows in detail and the rest by count.
struct GoodCase {
    const char* name;
    std::string text;
    ReadOptions options;
    std::size_t samples;
    SpeedUnit unit;
    // True when the header or a units line named the unit, false when it came from the options.
    bool unitFromHeader;
    std::vector<double> time;  // the first times read
    std::vector<double> speed; // the first speeds read, as printed
};

std::ostream& operator<<(std::ostream& out, const GoodCase& c) {
    return out << c.name;
}

class GoodTables : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodTables, ReadEverySampleWithItsUnitAndTime) {
    const GoodCase& c = GetParam();
    const ReadResult result = ReadPrecrashTable(c.text, c.options);
    ASSERT_TRUE(result.refusals.empty())
        << result.refusals.front().line << ": " << result.refusals.front().reason;
    ASSERT_TRUE(result.table);
    const PrecrashTable& table = *result.table;
    EXPECT_EQ(table.size(), c.samples);
    EXPECT_EQ(table.speedUnit, c.unit);
    EXPECT_EQ(table.speedUnitFromHeader, c.unitFromHeader);
    for (std::size_t i = 0; i < c.time.size(); ++i)
        EXPECT_DOUBLE_EQ(table.time[i], c.time[i]) << "sample " << i;
    for (std::size_t i = 0; i < c.speed.size(); ++i)
        EXPECT_DOUBLE_EQ(table.speed[i], c.speed[i]) << "sample " << i;
}

// Builds the options for a text that needs something stated beside it. An empty unit leaves the
// unit to the header, an empty rate leaves the spacing to the times themselves, and irregular
// lifts the demand for even spacing.
ReadOptions Stated(std::optional<SpeedUnit> unit, std::optional<double> rate = {},
                   bool irregular = false) {
    ReadOptions options;
    options.speedUnit = unit;
    options.sampleRateHz = rate;
    options.irregularSpacing = irregular;
    return options;
}

// With a rate of 2 Hz, sample number -4 becomes -4 / 2 = -2.0 s; a time of -200 under ms becomes
// -0.2 s. In the quoted header the commas belong to the names, so the line still has three
// columns. Speeds are kept as printed, in the table's own unit: 45 mph stays 45. Steps of 0.3 s
// and then 0.7 s are accepted once irregular spacing is stated.
INSTANTIATE_TEST_SUITE_P(
    Reader, GoodTables,
    ::testing::Values(
        GoodCase{"BrakingFromSeventyTwo",
                 testing::kBrakingFromSeventyTwo,
                 {},
                 11,
                 SpeedUnit::KilometresPerHour,
                 true,
                 {-5.0, -4.5, -4.0},
                 {72, 72, 72}},
        GoodCase{"QuotedMphHeaderNamesTheUnit",
                 "\"Time (sec)\",\"Speed, vehicle indicated (MPH)\",\"Accelerator pedal, % full "
                 "(%)\"\r\n-1.0,45.0,30\r\n-0.5,44.0,0\r\n0.0,41.0,0\r\n",
                 {},
                 3,
                 SpeedUnit::MilesPerHour,
                 true,
                 {-1.0, -0.5, 0.0},
                 {45, 44, 41}},
        GoodCase{"SampleNumbersWithARate",
                 "Sample\tSpeed (km/h)\n-4\t50\n-3\t49\n-2\t48\n-1\t47\n0\t46\n",
                 Stated({}, 2.0),
                 5,
                 SpeedUnit::KilometresPerHour,
                 true,
                 {-2.0, -1.5, -1.0},
                 {50, 49, 48}},
        GoodCase{"TabsWithEveryChannel",
                 "Time (sec)\tSpeed (MPH)\tService brake\tAccelerator (%)\tEngine RPM\tSteering "
                 "(deg)\tABS activity\n-1.0\t30\toff\t20\t1500\t-5\tOFF\n"
                 "-0.5\t29\ton\t0\t1200\t0\tON\n0\t25\tON\t0\t900\t12.5\tON\n",
                 {},
                 3,
                 SpeedUnit::MilesPerHour,
                 true,
                 {-1.0, -0.5, 0.0},
                 {30, 29, 25}},
        GoodCase{"BlankSeparatedHeaderOfSeveralWords",
                 "Time (sec)   Vehicle speed   Brake\n  -0.2   10.5  0\n  -0.1   10.0  1\n   0.0  "
                 "  9.0  1\n",
                 Stated(SpeedUnit::MetresPerSecond),
                 3,
                 SpeedUnit::MetresPerSecond,
                 false,
                 {-0.2, -0.1, 0.0},
                 {10.5, 10.0, 9.0}},
        GoodCase{"UnitStatedCommentsAndBlankLinesSkipped",
                 "# download of 2026-12-01\nt,speed\n\n-1,60\n# gap\n0,58\n",
                 Stated(SpeedUnit::FeetPerSecond),
                 2,
                 SpeedUnit::FeetPerSecond,
                 false,
                 {-1.0, 0.0},
                 {60, 58}},
        GoodCase{"StatedIrregularSpacing",
                 "Time (s),Speed (kph)\n-1.0,50\n-0.7,49\n0,47\n",
                 Stated({}, {}, true),
                 3,
                 SpeedUnit::KilometresPerHour,
                 true,
                 {-1.0, -0.7, 0.0},
                 {50, 49, 47}},
        GoodCase{"UnitsOnALineOfTheirOwn",
                 "Time,Speed,Brake\nsec,MPH,on/off\n-0.5,30,off\n0,29,on\n",
                 {},
                 2,
                 SpeedUnit::MilesPerHour,
                 true,
                 {-0.5, 0.0},
                 {30, 29}},
        GoodCase{"MillisecondsOnTheUnitsLine",
                 "Time\tSpeed\nms\tkm/h\n-100\t10\n0\t10\n",
                 {},
                 2,
                 SpeedUnit::KilometresPerHour,
                 true,
                 {-0.1, 0.0},
                 {10, 10}},
        GoodCase{"TimeInMilliseconds",
                 "Time (ms),Speed (km/h)\n-200,10\n-100,10\n0,10\n",
                 {},
                 3,
                 SpeedUnit::KilometresPerHour,
                 true,
                 {-0.2, -0.1, 0.0},
                 {10, 10, 10}}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// Switch columns become 0 or 1, so they share the number type of the other channels: off and OFF
// give 0, ON and 1 give 1.
TEST(Reader, ReadsSwitchesAndChannelsAsValues) {
    const ReadResult result = ReadPrecrashTable(
        "Time (sec)\tSpeed (MPH)\tService brake\tAccelerator (%)\tEngine RPM\tSteering "
        "(deg)\tABS activity\n-0.5\t29\toff\t20\t1200\t-5\tOFF\n0\t25\tON\t0\t900\t12.5\t1\n",
        {});
    ASSERT_TRUE(result.table);
    const PrecrashTable& t = *result.table;
    EXPECT_EQ(t.serviceBrake, (std::vector<double>{0, 1}));
    EXPECT_EQ(t.accelerator, (std::vector<double>{20, 0}));
    EXPECT_EQ(t.engineRpm, (std::vector<double>{1200, 900}));
    EXPECT_EQ(t.steering, (std::vector<double>{-5, 12.5}));
    EXPECT_EQ(t.abs, (std::vector<double>{0, 1}));
    // No rate was stated, so this interval comes from the times: 0 - (-0.5) = 0.5 s.
    ASSERT_TRUE(t.sampleInterval);
    EXPECT_DOUBLE_EQ(*t.sampleInterval, 0.5);
    EXPECT_FALSE(t.braking(0));
    EXPECT_TRUE(t.braking(1));
}

// Longer header wordings still lead to their channel: engine throttle counts as accelerator, and
// Non-engaged reads as 0 although it contains engaged. A single sample is enough for a table.
TEST(Reader, NamesColumnsByTheWordsReportsUse) {
    const ReadResult result = ReadPrecrashTable(
        "Time (sec)\tSpeed, vehicle indicated (MPH)\tEngine throttle, % full\tEngine RPM\t"
        "Service brake, on/off\tABS activity\tSteering input (degrees)\n"
        "0\t40\t12\t1800\tOn\tNon-engaged\t-3\n",
        {});
    ASSERT_TRUE(result.table) << result.refusals.front().reason;
    const std::vector<std::optional<Channel>> expected = {
        Channel::Time,         Channel::Speed, Channel::Accelerator, Channel::EngineRpm,
        Channel::ServiceBrake, Channel::Abs,   Channel::Steering};
    ASSERT_EQ(result.table->columns.size(), expected.size());
    for (std::size_t c = 0; c < expected.size(); ++c)
        EXPECT_EQ(result.table->columns[c].channel, expected[c]) << result.table->columns[c].header;
    EXPECT_EQ(result.table->accelerator, (std::vector<double>{12}));
    EXPECT_EQ(result.table->abs, (std::vector<double>{0}));
}

// The third column holds a word and then nothing at all, and neither refuses its line; in a known
// column an empty value does, as MissingValue shows.
TEST(Reader, AColumnItDoesNotKnowIsKeptButNotRead) {
    const ReadResult result =
        ReadPrecrashTable("Time (sec),Speed (km/h),Cruise control\n-0.5,40,whatever\n0,40,\n", {});
    ASSERT_TRUE(result.table);
    ASSERT_EQ(result.table->columns.size(), 3u);
    EXPECT_FALSE(result.table->columns[2].channel);
}

// One text that must be refused, with where and why. A part of the reason is enough, so the
// wording around it may change without breaking the case.
struct BadCase {
    const char* name;
    std::string text;
    ReadOptions options;
    std::size_t line;
    const char* reason; // a part of the reason
};

std::ostream& operator<<(std::ostream& out, const BadCase& c) {
    return out << c.name;
}

class BadTables : public ::testing::TestWithParam<BadCase> {};

// Looks at the first refusal alone, so a case may cause more of them. The absent table shows that
// good lines before the bad one are not handed over either.
TEST_P(BadTables, AreRefusedWithTheLineAndWhyAndNothingImported) {
    const BadCase& c = GetParam();
    const ReadResult result = ReadPrecrashTable(c.text, c.options);
    EXPECT_FALSE(result.table);
    ASSERT_FALSE(result.refusals.empty());
    EXPECT_EQ(result.refusals.front().line, c.line);
    EXPECT_NE(result.refusals.front().reason.find(c.reason), std::string::npos)
        << result.refusals.front().reason;
}

const std::string kHeader = "Time (sec),Speed (km/h),Brake,Accelerator (%)\n";

// The speed limit holds in km/h whatever the unit: 260 mph is 260 x 1.609344 = 418.4 km/h, above
// 400 although 260 itself is below. In UnevenSpacing the first step sets 0.5 s and the next, from
// -0.5 to -0.2, is 0.3 s. A stated rate of 2 Hz asks for the same 0.5 s, which a step of 1 s
// misses. DecimalComma is split at tabs, so -1,0 arrives as one value and is refused. The time
// -1e6 s is about 11.6 days from the trigger.
INSTANTIATE_TEST_SUITE_P(
    Reader, BadTables,
    ::testing::Values(
        BadCase{"TimeGoesBack",
                kHeader + "-1.0,50,0,0\n-0.5,50,0,0\n-1.0,50,0,0\n",
                {},
                4,
                "does not rise"},
        BadCase{"TimeRepeats", kHeader + "-1.0,50,0,0\n-1.0,50,0,0\n", {}, 3, "does not rise"},
        BadCase{"UnevenSpacing",
                kHeader + "-1.0,50,0,0\n-0.5,50,0,0\n-0.2,50,0,0\n",
                {},
                4,
                "not 0.5 s"},
        BadCase{"SpacingAgainstTheStatedRate", kHeader + "-1.0,50,0,0\n0,50,0,0\n", Stated({}, 2.0),
                3, "not 0.5 s"},
        BadCase{"MissingValue",
                kHeader + "-1.0,50,0,0\n-0.5,,0,0\n",
                {},
                3,
                "no value in the column \"Speed (km/h)\""},
        BadCase{"ShortLine",
                kHeader + "-1.0,50,0,0\n-0.5,50\n",
                {},
                3,
                "no value in the column \"Brake\""},
        BadCase{"TooManyValues", kHeader + "-1.0,50,0,0,7\n", {}, 2, "5 values"},
        BadCase{"SpeedOfNineHundred", kHeader + "-1.0,900,0,0\n", {}, 2, "0 .. 400 km/h"},
        BadCase{
            "MphBeyondFourHundredKmh", "Time (sec),Speed (MPH)\n0,260\n", {}, 2, "0 .. 400 km/h"},
        BadCase{"NegativeSpeed", kHeader + "-1.0,-3,0,0\n", {}, 2, "0 .. 400 km/h"},
        BadCase{"AcceleratorBeyondFull", kHeader + "-1.0,50,0,120\n", {}, 2, "0 .. 100 %"},
        BadCase{"TextInANumberColumn",
                kHeader + "-1.0,fifty,0,0\n",
                {},
                2,
                "\"fifty\" in the column \"Speed (km/h)\" is not a number"},
        BadCase{"NumberWithTrailingText", kHeader + "-1.0,50km,0,0\n", {}, 2, "is not a number"},
        BadCase{"DecimalComma", "Time (sec)\tSpeed (km/h)\n-1,0\t50\n", {}, 2, "is not a number"},
        BadCase{"NotANumberAsSpeed", kHeader + "-1.0,nan,0,0\n", {}, 2, "is not a number"},
        BadCase{"InfiniteTime", kHeader + "inf,50,0,0\n", {}, 2, "is not a number"},
        BadCase{"TimeADayAway", kHeader + "-1e6,50,0,0\n", {}, 2, "beyond a day"},
        BadCase{"BrakeNeitherOnNorOff", kHeader + "-1.0,50,maybe,0\n", {}, 2, "not on or off"},
        BadCase{"EmptyText", "", {}, 0, "no header"},
        BadCase{"OnlyBlankLines", "\n\n  \n", {}, 0, "no header"},
        BadCase{"HeaderWithoutSamples", kHeader, {}, 0, "no samples"},
        BadCase{"NoTimeColumn", "Speed (km/h),Brake\n50,0\n", {}, 1, "no column of time"},
        BadCase{"TwoSpeedColumns",
                "Time,Speed (km/h),Speed (MPH)\n0,50,31\n",
                {},
                1,
                "two columns hold speed"},
        BadCase{"SampleNumbersWithoutARate",
                "Sample,Speed (km/h)\n-1,50\n",
                {},
                1,
                "state the sample rate"},
        BadCase{"NoSpeedUnitAnywhere", "Time,Speed\n0,50\n", {}, 1, "names no speed unit"},
        BadCase{"StatedUnitAgainstTheHeader", "Time,Speed (MPH)\n0,50\n",
                Stated(SpeedUnit::KilometresPerHour), 1, "gives the speed in mph"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(Reader, ListsEveryBadLineNotOnlyTheFirst) {
    const ReadResult result =
        ReadPrecrashTable(kHeader + "-1.5,50,0,0\n-1.0,x,0,0\n-0.5,50,0,0\n0,50,2,0\n", {});
    EXPECT_FALSE(result.table);
    ASSERT_EQ(result.refusals.size(), 2u);
    EXPECT_EQ(result.refusals[0].line, 3u);
    EXPECT_EQ(result.refusals[1].line, 5u);
}

TEST(Reader, RefusesATextLargerThanATableWithoutReadingIt) {
    const std::string fifty(50u << 20, '1');
    const ReadResult result = ReadPrecrashTable(fifty, {});
    EXPECT_FALSE(result.table);
    ASSERT_EQ(result.refusals.size(), 1u);
    EXPECT_EQ(result.refusals[0].line, 0u);
    EXPECT_NE(result.refusals[0].reason.find("52428800 bytes"), std::string::npos);
}

// Eighty lines with one fault apiece, the speed x; the times rise evenly by 1 s, so spacing adds
// nothing. What is listed and what is counted must add up to 80, so the cut list still tells how
// much was wrong.
TEST(Reader, ListsAtMostFiftyRefusalsAndCountsTheRest) {
    std::string text = kHeader;
    for (int i = 0; i < 80; ++i)
        text += std::to_string(i) + ",x,0,0\n";
    const ReadResult result = ReadPrecrashTable(text, {});
    EXPECT_FALSE(result.table);
    EXPECT_EQ(result.refusals.size(), kMostRefusalsListed);
    EXPECT_EQ(result.refusalsNotListed, 80u - kMostRefusalsListed);
}

// A unit is found within a longer header text and in either letter case, then its factor to metres
// per second is checked: 72 km/h times 1 / 3.6 is 20 m/s.
TEST(SpeedUnits, NamesAndFactorsAgree) {
    struct Row {
        const char* text;
        SpeedUnit unit;
        double metresPerSecond;
    };
    for (const Row& row : {Row{"Speed (KPH)", SpeedUnit::KilometresPerHour, 1 / 3.6},
                           Row{"speed km/h", SpeedUnit::KilometresPerHour, 1 / 3.6},
                           Row{"Speed, vehicle indicated (MPH)", SpeedUnit::MilesPerHour, 0.44704},
                           Row{"v (ft/s)", SpeedUnit::FeetPerSecond, 0.3048},
                           Row{"v (m/s)", SpeedUnit::MetresPerSecond, 1.0}}) {
        const auto unit = SpeedUnitNamed(row.text);
        ASSERT_TRUE(unit) << row.text;
        EXPECT_EQ(*unit, row.unit) << row.text;
        EXPECT_NEAR(MetresPerSecondPer(*unit), row.metresPerSecond, 1e-15) << row.text;
    }
    // A text without a unit gives an empty result, not a default, in line with
    // NoSpeedUnitAnywhere, where the reader refuses the table instead of assuming one.
    EXPECT_FALSE(SpeedUnitNamed("Vehicle speed"));
}

} // namespace
} // namespace velquor::precrash
