// The Case window's edits: each one stored as the case library appends it,
// each refusal with its message and the file left exactly as it was.
#include "app/logic/CaseWindow.h"

#include "calcfile/CalcFile.h"
#include "case/CaseTables.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// A calculation file with d1 = 20 m, d2 = 10 m and surface_f = 0.7 (0.65..0.75).
struct CaseFile {
    // Must stay above path, whose initialiser uses it; members are initialised in the order they
    // are declared.
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");

    CaseFile() {
        CreateTemplate(dir.file("template.vqx"));
        CreateCalcFileIfAbsent(path, dir.file("template.vqx"));
        // Only the first entry spells out std::tuple: the list's element type is deduced from it,
        // and the braced entries after it are converted to that type.
        for (const auto& [name, value, unit, vary] : {std::tuple{"d1", "20", "m", ""},
                                                      {"d2", "10", "m", ""},
                                                      {"surface_f", "0.7", "none", "0.65..0.75"}}) {
            cases::CaseVariable v;
            v.name = name;
            v.unit = unit;
            v.vary = vary;
            v.source = "tape";
            // EXPECT, because ASSERT returns from the function and does not compile in a
            // constructor. A variable that fails is reported by name and the loop goes on.
            EXPECT_EQ(AddVariable(path, v, value), std::nullopt) << name;
        }
    }
};

// One refused edit. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores; the message is compared in full.
struct Refused {
    const char* name;
    const char* variable;
    VariableField field;
    const char* text;
    const char* message;
};

class CaseWindowRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(CaseWindowRefusals, NameTheReasonAndStoreNothing) {
    CaseFile file;
    // Read after the fixture has stored its three variables, so any difference later comes from
    // the edit under test.
    const std::string before = testing::ReadBytes(file.path);
    const Refused& c = GetParam();
    // An accepted edit returns nullopt, which never equals a string, so it fails here as well as a
    // wrong message does.
    EXPECT_EQ(EditVariable(file.path, c.variable, c.field, c.text), std::string(c.message));
    EXPECT_EQ(testing::ReadBytes(file.path), before);
}

// The cases rely on the fixture's values: d1 is in m, so "ft" is a known unit but a changed one,
// while "furlong" is not known at all. In "tri:1,3,2" the mode 3 lies above the high end 2.
INSTANTIATE_TEST_SUITE_P(
    Edits, CaseWindowRefusals,
    ::testing::Values(
        Refused{"value_not_a_number", "d1", VariableField::Value, "20,5",
                "the value of d1 must be a number, not \"20,5\"; nothing was stored"},
        Refused{"unit_unknown", "d1", VariableField::Unit, "furlong",
                "\"furlong\" is not a unit the boxes show (give \"none\" for a pure number); "
                "nothing was stored"},
        Refused{"unit_changed", "d1", VariableField::Unit, "ft",
                "case variable d1 is in \"m\"; a new version keeps its unit, not \"ft\"; nothing "
                "was stored"},
        Refused{"uncertainty_unreadable", "d1", VariableField::Uncertainty, "tri:1,3,2",
                "the uncertainty does not read: \"tri:1,3,2\": the mode is above the high end; "
                "nothing was stored"},
        Refused{"no_such_variable", "d9", VariableField::Value, "1",
                "the case has no variable \"d9\"; nothing was stored"},
        Refused{"correlation_unknown_partner", "d1", VariableField::Correlation, "d7 0.5",
                "the case has no variable \"d7\"; nothing was stored"},
        Refused{"correlation_with_itself", "d1", VariableField::Correlation, "d1 0.5",
                "a variable is not correlated with itself: give two names; nothing was stored"},
        Refused{"correlation_beyond_one", "d1", VariableField::Correlation, "d2 1.5",
                "a correlation is a number from -1 to 1; nothing was stored"},
        Refused{"correlation_without_rho", "d1", VariableField::Correlation, "d2",
                "give the other variable and the correlation, as \"d2 0.8\"; nothing was "
                "stored"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return info.param.name; });

TEST(CaseWindowEdits, EachEditIsTheVariablesNextVersionWithTheOtherFieldsKept) {
    CaseFile file;
    ASSERT_EQ(EditVariable(file.path, "d1", VariableField::Value, "21"), std::nullopt);
    ASSERT_EQ(EditVariable(file.path, "d1", VariableField::Uncertainty, "±0.5"), std::nullopt);
    ASSERT_EQ(EditVariable(file.path, "d1", VariableField::Source, "tape, again"), std::nullopt);
    ASSERT_EQ(EditVariable(file.path, "d1", VariableField::Correlation, "d2 0.8"), std::nullopt);
    // Gives one row per variable with its latest fields, whereas ReadCase further down returns all
    // stored versions.
    const CaseWindowState state = LoadCaseWindow(file.path);
    ASSERT_EQ(state.variables.size(), 3u);
    const CaseVariableRow& d1 = state.variables[0];
    EXPECT_EQ(d1.name, "d1");
    // AddVariable stored version 1; value, uncertainty and source add one each, which makes 4. The
    // correlation is kept apart and adds none, so the file holds 3 + 3 = 6 versions in all.
    EXPECT_EQ(d1.version, 4);
    EXPECT_EQ(d1.value, "21");
    EXPECT_EQ(d1.unit, "m");
    EXPECT_EQ(d1.uncertainty, "±0.5");
    EXPECT_EQ(d1.source, "tape, again");
    EXPECT_EQ(d1.correlation, "d2 0.8");
    // The pair was entered on d1 alone, yet it shows on d2's row too, with the partner's name
    // turned round.
    EXPECT_EQ(state.variables[1].correlation, "d1 0.8");
    EXPECT_EQ(state.variables[2].unit, "none");
    // Every version is kept.
    EXPECT_EQ(cases::ReadCase(file.path).variables.size(), 6u);
}

TEST(CaseWindowEdits, ThirdCorrelationThatCannotHoldIsRefused) {
    CaseFile file;
    ASSERT_EQ(EditVariable(file.path, "d1", VariableField::Correlation, "d2 0.5"), std::nullopt);
    ASSERT_EQ(EditVariable(file.path, "d2", VariableField::Correlation, "surface_f 0.5"),
              std::nullopt);
    const std::string before = testing::ReadBytes(file.path);
    // With d1-d2 and d2-surface_f both at 0.5, the third correlation can lie only within 0.25 ±
    // 0.75, that is from -0.5 to 1. So -0.9 is in range by itself but impossible beside the other
    // two.
    const auto refused =
        EditVariable(file.path, "d1", VariableField::Correlation, "surface_f -0.9");
    // Has to stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("nothing was stored"), std::string::npos) << *refused;
    EXPECT_EQ(testing::ReadBytes(file.path), before);
}

TEST(CaseWindowEdits, NewVariablesAndDetails) {
    CaseFile file;
    cases::CaseVariable v;
    // Differs from the stored "d1" in case alone, which is enough to be refused, with another
    // message than the exact duplicate below.
    v.name = "D1";
    v.unit = "m";
    EXPECT_EQ(AddVariable(file.path, v, "3"),
              "the name \"D1\" is taken: the case has \"d1\", which reads the same; nothing was "
              "stored");
    v.name = "d1";
    EXPECT_EQ(AddVariable(file.path, v, "3"),
              "the case has a variable \"d1\" already: edit its row for a new version; nothing "
              "was stored");
    v.name = "1d";
    // Any refusal will do for a name that starts with a digit; the wording is not fixed here.
    EXPECT_NE(AddVariable(file.path, v, "3"), std::nullopt);

    cases::CaseDetails details;
    details.number = "2026-0147";
    details.investigator = "J. Doe";
    EXPECT_EQ(EditDetails(file.path, details), std::nullopt);
    // Taken after the first edit, so the comparison shows whether the identical second one wrote
    // anything.
    const std::string stored = testing::ReadBytes(file.path);
    EXPECT_EQ(EditDetails(file.path, details), std::nullopt); // unchanged: nothing appended
    EXPECT_EQ(testing::ReadBytes(file.path), stored);
    EXPECT_EQ(LoadCaseWindow(file.path).details.investigator, "J. Doe");
    EXPECT_EQ(cases::ReadCase(file.path).details.size(), 1u);
}

} // namespace
} // namespace velquor
