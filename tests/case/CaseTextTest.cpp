// How the case reads in the report, the viewer and `dump`: where each bound
// input came from, and the variables' uncertainties in words.
#include "case/CaseText.h"

#include <gtest/gtest.h>

namespace velquor::cases {
namespace {

// Sets only the number, symbols and results, so the units in the expected lines come from the
// bindings or variables. results[i] belongs to box solvedSlots[i]: for record 2, 40.5 is box 0 and
// 31.25 is box 3.
CalculationRow stored(std::int64_t number, std::vector<const char*> symbols,
                      std::vector<int> solved, std::vector<double> results) {
    CalculationRow r;
    r.formulasRowId = number;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        r.boxes[i].symbol = symbols[i];
    r.solvedSlots = std::move(solved);
    r.results = std::move(results);
    return r;
}

// Makes a binding into record 3. Without toUnit there is no conversion, so both units are the
// same. `from` keeps its default here; fromRecord sets it to Record explicitly.
CaseBinding fromVariable(int slot, const char* name, int version, double value, const char* unit,
                         const char* toUnit = nullptr, const char* conversion = "") {
    CaseBinding b;
    b.record = 3;
    b.slot = slot;
    b.variable = name;
    b.version = version;
    // The value as the box takes it, after conversion: 65.62 ft for a variable of 20 m.
    b.value = value;
    b.fromUnit = unit;
    b.toUnit = toUnit ? toUnit : unit;
    b.conversion = conversion;
    return b;
}

// `slot` is the box being filled in record 3, while `box` is the one in the source record that the
// value was taken from.
CaseBinding fromRecord(int slot, std::int64_t record, int box, double value) {
    CaseBinding b;
    b.record = 3;
    b.slot = slot;
    b.from = CaseBinding::From::Record;
    b.fromRecord = record;
    b.fromBox = box;
    b.value = value;
    b.fromUnit = b.toUnit = "KPH";
    return b;
}

struct BoundCase {
    const char* name;
    CaseBinding binding;
    const char* line;
};

class BoundInputs : public testing::TestWithParam<BoundCase> {};

TEST_P(BoundInputs, NameWhereTheValueCameFrom) {
    CaseData data;
    // Two versions of d1 differ in value, range and source, so a lookup that ignored the version
    // would print the wrong line for one of them.
    data.variables = {{"d1", 1, 20, "m", "", "tape, skid 1", ""},
                      {"d1", 2, 21, "m", "19.5..22.5", "tape, again", ""},
                      {"surface_f", 1, 0.7, "", "0.65..0.75", "test skids 1-3", ""}};
    // Record 3 has boxes for both kinds of binding: 1 and 2 take results of other records, 3 and 4
    // take variables. Record 2 has two results, so its lines must name the box.
    const std::vector<CalculationRow> rows{
        stored(1, {"s", "d", "f"}, {0}, {59.67940487}),
        stored(2, {"V1", "V2", "M1", "V3"}, {0, 3}, {40.5, 31.25}),
        stored(3, {"Sc", "Ss", "Se", "d", "f"}, {0}, {73.09})};
    EXPECT_EQ(BoundInputLine(GetParam().binding, data, rows), GetParam().line);
}

// A variable that is held prints its own value, as in 20 m. When the version is missing, the line
// falls back on the binding's value with four decimals, 20.0000 m, and says so. The source box is
// named only for a record with several results, so record 1 shows none and record 2 shows box 3.
INSTANTIATE_TEST_SUITE_P(
    Case, BoundInputs,
    testing::Values(
        BoundCase{"exact_variable", fromVariable(3, "d1", 1, 20, "m"),
                  "d = d1 = 20 m (case variable, exact; source: tape, skid 1)"},
        BoundCase{
            "uncertain_pure_number", fromVariable(4, "surface_f", 1, 0.7, ""),
            "f = surface_f = 0.7 (case variable, uniform 0.65..0.75; source: test skids 1-3)"},
        BoundCase{"later_version", fromVariable(3, "d1", 2, 21, "m"),
                  "d = d1 = 21 m (case variable version 2, uniform 19.5..22.5; source: tape, "
                  "again)"},
        BoundCase{"converted",
                  fromVariable(3, "d1", 1, 65.62, "m", "ft", "× 3.281 (Feet <-> Meters)"),
                  "d = d1 = 20 m × 3.281 (Feet <-> Meters) = 65.6200 ft (case variable, exact; "
                  "source: tape, skid 1)"},
        BoundCase{"record_result", fromRecord(1, 1, 0, 59.67940487),
                  "Ss = 59.6794 KPH (result of record 1)"},
        BoundCase{"second_result_of_a_record", fromRecord(2, 2, 3, 31.25),
                  "Se = 31.2500 KPH (result of record 2, box 3)"},
        BoundCase{"version_not_held", fromVariable(3, "d1", 7, 20, "m"),
                  "d = d1 = 20.0000 m (case variable version 7, a version the file does not "
                  "hold)"},
        BoundCase{"record_not_held", fromRecord(1, 9, 0, 50),
                  "Ss = 50.0000 KPH (result of record 9, a record the file does not hold)"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

TEST(CaseText, UncertaintyInWords) {
    EXPECT_EQ(UncertaintyPhrase("", 3), "exact");
    EXPECT_EQ(UncertaintyPhrase("0.65..0.75", 0.7), "uniform 0.65..0.75");
    // The second argument matters for this form: ±0.5 is taken around the value, so 20 gives
    // 19.5..20.5.
    EXPECT_EQ(UncertaintyPhrase("±0.5", 20), "uniform 19.5..20.5");
    EXPECT_EQ(UncertaintyPhrase("tri:1,2,4", 2), "triangular 1..4, mode 2");
    EXPECT_EQ(UncertaintyPhrase("normal:5,0.1", 5), "normal, mean 5, SD 0.1");
    EXPECT_EQ(UncertaintyPhrase("5..x", 5), "\"5..x\" (does not read)");
}

TEST(CaseText, VariablesDetailsAndSupersession) {
    EXPECT_EQ(VariableLine({"surface_f", 1, 0.7, "", "0.65..0.75", "test skids 1-3", ""}),
              "surface_f = 0.7, uniform 0.65..0.75; source: test skids 1-3");
    // The version is shown from 2 on, and an empty source leaves out the whole source part.
    EXPECT_EQ(VariableLine({"d1", 2, 21, "m", "", "", ""}), "d1 (version 2) = 21 m, exact");
    CaseDetails details;
    details.number = "2026-0147";
    details.crashDate = "2026-11-01";
    EXPECT_EQ(DetailLines(details), (std::vector<std::string>{"Case number: 2026-0147",
                                                              "Date of the crash: 2026-11-01"}));
    EXPECT_EQ(CorrelationLine({"a", "b", -0.8, ""}), "a and b: \xCF\x81 = -0.8");
    CaseData data;
    // Record 3 leads to 6 and 6 to 8. The text names the direct successor and does not follow the
    // chain to its end, so record 3 reports 6.
    data.supersessions = {{3, 6, ""}, {6, 8, ""}};
    EXPECT_EQ(SupersededText(3, data), "superseded by record 6");
    EXPECT_EQ(SupersededText(6, data), "superseded by record 8");
    EXPECT_EQ(SupersededText(8, data), "");
}

TEST(CaseText, BoundInputsOfARecordInTheOrderOfItsBoxes) {
    CaseData data;
    data.variables = {{"f", 1, 0.7, "", "", "", ""}, {"d", 1, 20, "m", "", "", ""}};
    // Added with slot 2 before slot 1, the reverse of the expected lines, so the test fails if the
    // output merely follows the order of this list.
    data.bindings = {fromVariable(2, "f", 1, 0.7, ""), fromVariable(1, "d", 1, 20, "m")};
    data.bindings.push_back(fromVariable(1, "d", 1, 20, "m"));
    data.bindings.back().record = 4; // another record's binding is not this one's
    const std::vector<CalculationRow> rows{stored(3, {"s", "d", "f"}, {0}, {59.68})};
    EXPECT_EQ(BoundInputLines(3, data, rows),
              (std::vector<std::string>{"d = d = 20 m (case variable, exact)",
                                        "f = f = 0.7 (case variable, exact)"}));
    EXPECT_TRUE(BoundInputLines(1, data, rows).empty());
}

} // namespace
} // namespace velquor::cases
