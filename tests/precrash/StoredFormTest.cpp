/*
 * Checks the text forms in which a precrash table, its tolerances and its questions are stored. A
 * table is read, analysed, turned into text, read back and analysed again, and both sets of
 * answers must match as text. The other tests cover settings text that has to be refused and the
 * naming of samples that differ between two stored texts.
 */
#include "precrash/StoredForm.h"
#include "precrash/PrecrashFixtures.h"
#include "precrash/TableReader.h"

#include <gtest/gtest.h>

namespace velquor::precrash {
namespace {

// What is stored must give back, worked out again, the very same answers:
// verify compares them as texts.
TEST(StoredForm, SamplesAndSettingsReadBackToTheSameAnswers) {
    struct Row {
        const char* name;
        std::string text;
        ReadOptions options;
    };
    ReadOptions rate;
    rate.sampleRateHz = 3; // an interval of 1/3 s, which no short decimal gives back
    ReadOptions irregular;
    irregular.irregularSpacing = true;
    for (const Row& row :
         {Row{"braking", testing::kBrakingFromSeventyTwo, {}},
          Row{"every channel in mph at 3 Hz",
              "Sample\tSpeed (MPH)\tBrake\tAccelerator (%)\tEngine RPM\tSteering\tABS\n"
              "-2\t30.5\toff\t20\t1500\t-5\toff\n-1\t29\ton\t0\t1200\t0\ton\n0\t25\ton\t0\t900\t12."
              "5\ton\n",
              rate},
          Row{"irregular", "Time (s),Speed (ft/s)\n-1,50\n-0.7,49\n0,47\n", irregular}}) {
        const ReadResult read = ReadPrecrashTable(row.text, row.options);
        ASSERT_TRUE(read.table) << row.name;
        Tolerances tolerances;
        tolerances.speedKind = Tolerances::SpeedKind::Percent;
        tolerances.speedValue = 2.5;
        tolerances.slipPercent = 7;
        tolerances.triggerOffsetSeconds = 0.05;
        Questions questions;
        // -0.25 s lies between two samples in all three tables, for example between -1/3 s and 0
        // at 3 Hz, so no stored row holds that answer directly.
        questions.between = std::make_pair(-0.9, -0.1);
        questions.speedAt = -0.25;
        const Answers first = Analyse(*read.table, tolerances, questions);

        // The interval is handed over beside the text, because 1/3 s cannot be regained from times
        // printed as short decimals.
        const auto table =
            TableFromSamplesText(SamplesText(*read.table), read.table->sampleInterval);
        const auto settings = SettingsFromText(SettingsText(tolerances, questions));
        ASSERT_TRUE(table) << row.name;
        ASSERT_TRUE(settings) << row.name;
        EXPECT_EQ(SamplesText(*table), SamplesText(*read.table)) << row.name;
        EXPECT_EQ(settings->tolerances.source, tolerances.source) << row.name;
        const Answers again = Analyse(*table, settings->tolerances, settings->questions);
        EXPECT_EQ(AnswersText(again), AnswersText(first)) << row.name;
        // Two empty sets of answers would compare equal too; more than four lines shows that
        // something was worked out.
        EXPECT_GT(AnswerLines(first).size(), 4u) << row.name;
    }
}

TEST(StoredForm, SettingsThatDoNotReadAreRefused) {
    const std::string good = SettingsText(Tolerances{}, Questions{});
    EXPECT_TRUE(SettingsFromText(good));
    // As good alone is accepted, the line added to it is what refuses the second and third texts;
    // the last two fail on speed=x and on slip_percent=100.
    for (const std::string& bad :
         {std::string(), good + "colour=red\n", good + "between=1\n",
          std::string(
              "speed_kind=absolute\nspeed=x\nspeed_unit=km/h\nlag_intervals=1\ntrigger_offset=0\n"
              "slip_percent=0\nat=0\nsource=s\n"),
          std::string(
              "speed_kind=absolute\nspeed=1\nspeed_unit=km/h\nlag_intervals=1\ntrigger_offset=0\n"
              "slip_percent=100\nat=0\nsource=s\n")})
        EXPECT_FALSE(SettingsFromText(bad)) << bad;
}

TEST(StoredForm, ChangedSamplesAreNamedByNumber) {
    const std::string stored = "Time (s),Speed (km/h)\n-1,50\n-0.5,49\n0,47\n";
    EXPECT_TRUE(ChangedSamples(stored, stored).empty());
    // Samples count from 1 without the header, and the stored line is quoted, not the new one:
    // -0.5,48 in the other text is reported as -0.5,49.
    EXPECT_EQ(ChangedSamples(stored, "Time (s),Speed (km/h)\n-1,50\n-0.5,48\n0,47\n"),
              (std::vector<std::string>{"sample 2: -0.5,49"}));
    EXPECT_EQ(ChangedSamples(stored, "Time (s),Speed (km/h)\n-1,50\n-0.5,49\n"),
              (std::vector<std::string>{"sample 3: 0,47"}));
}

} // namespace
} // namespace velquor::precrash
