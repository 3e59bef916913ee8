/*
 * Appends records to a fresh calculation file and reads them back, to check that nothing is
 * altered on the way. The fixture builds a template and copies it for each test, and sampleRecord
 * supplies a record that mixes filled, blank and null fields. The tests cover raw bytes, the
 * difference between null and empty, the order of records, stopping early, and the size limits of
 * the text fields.
 */
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/FormulasTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

using testing::ReadBytes;
using testing::TempDir;

class CalcFileRecords : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTemplate(templatePath);
        CreateCalcFile(path, templatePath);
    }
    // `dir` must stay declared before the two paths, since members are initialized in this order
    // and both paths are built from it.
    TempDir dir;
    std::string templatePath = dir.file(kTemplateFileName);
    std::string path = dir.file("case.vqx");
};

CalcRecord sampleRecord(const std::string& comment) {
    CalcRecord record;
    // The length 4 is needed because of the zero byte inside: without it the string would end
    // after "BM". The added space makes 5 bytes, which agrees with equationSize.
    record.equation = std::string("BM\0\x01", 4) + ' ';
    record.equationDescription = "Speed from skidmarks";
    record.equationSize = "5";
    record.slots[0] = {"s", "59.6794", "KPH", "Speed"};
    record.slots[1] = {"f", std::nullopt, " ", "Drag factor"};
    record.comments = comment;
    return record;
}

TEST_F(CalcFileRecords, EquationBytesComeBackUnchanged) {
    std::string bytes = {'\0', '\xff'};
    for (int b = 128; b <= 159; ++b)
        bytes += static_cast<char>(b);
    // Every byte value occurs here at least once, zero included, so a conversion of text or a stop
    // at a zero byte would change the result. The whole is 2 + 32 + 256 = 290 bytes.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    CalcRecord record = sampleRecord("");
    record.equation = bytes;
    AppendCalcRecord(path, record);
    EXPECT_EQ(ReadCalcRecords(path).at(0).equation, bytes);
}

TEST_F(CalcFileRecords, NullsAndZeroLengthTextsStayApart) {
    AppendCalcRecord(path, sampleRecord(""));
    const CalcRecord back = ReadCalcRecords(path).at(0);
    EXPECT_EQ(back.comments, std::optional<std::string>(""));
    EXPECT_EQ(back.slots[1].value, std::nullopt);
    EXPECT_EQ(back.slots[1].meas, std::optional<std::string>(" "));
    for (int i = 2; i < kStoredSlots; ++i) {
        const StoredSlot& slot = back.slots[static_cast<std::size_t>(i)];
        // The test is whether each optional holds something, so an empty text in place of a null
        // would fail here.
        EXPECT_FALSE(slot.variable || slot.value || slot.meas || slot.description) << "slot " << i;
    }
    EXPECT_EQ(back.slots[0].value, std::optional<std::string>("59.6794"));
    EXPECT_EQ(back.equationDescription, std::optional<std::string>("Speed from skidmarks"));
}

TEST_F(CalcFileRecords, ComeBackInTheOrderAddedAndReadingCanStop) {
    for (const char* comment : {"one", "two", "three"})
        AppendCalcRecord(path, sampleRecord(comment));
    EXPECT_EQ(CountCalcRecords(path), 3);
    std::vector<std::string> seen;
    ForEachCalcRecord(path, [&](const CalcRecord& r) {
        seen.push_back(*r.comments);
        // Returning false ends the reading. After "one" the size is 1 and reading goes on; after
        // "two" it is 2 and stops, so "three" is never delivered.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(*ReadCalcRecords(path).at(2).comments, "three");
}

// Each text field takes exactly its stated number of characters (not bytes:
// "°" is one character) and refuses one more, without writing anything.
TEST_F(CalcFileRecords, TextFieldsHoldAtMostTheirSizes) {
    for (const FieldDefinition& field : FormulasFields()) {
        if (field.type != FieldType::Text)
            continue;
        CalcRecord record = sampleRecord("");
        // Returns a reference to the member that belongs to the field, so the loop can overwrite
        // just that one. The three names without a number must be handled first: the slot lookup
        // below needs a digit and throws when there is none.
        auto textOf = [&](CalcRecord& r) -> std::optional<std::string>& {
            if (field.name == "EquationDescription")
                return r.equationDescription;
            if (field.name == "EquationSize")
                return r.equationSize;
            if (field.name == "Comments")
                return r.comments;
            // Everything from the first digit on is the slot number, so "Value10" gives slot 10.
            const std::size_t slot =
                std::stoul(field.name.substr(field.name.find_first_of("0123456789")));
            StoredSlot& s = r.slots[slot];
            if (field.name.rfind("Variable", 0) == 0)
                return s.variable;
            if (field.name.rfind("Value", 0) == 0)
                return s.value;
            if (field.name.rfind("Meas", 0) == 0)
                return s.meas;
            return s.description;
        };
        std::string full;
        // In UTF-8 "°" takes two bytes, so a field of size 5 gets 10 bytes here and would be
        // refused if bytes were counted.
        for (int i = 0; i < field.size; ++i)
            full += "°";
        textOf(record) = full;
        EXPECT_NO_THROW(AppendCalcRecord(path, record)) << field.name;
        textOf(record) = full + "x";
        try {
            AppendCalcRecord(path, record);
            ADD_FAILURE() << field.name << " took " << field.size + 1 << " characters";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), engine::FieldTooSmall) << field.name;
        }
    }
    // One accepted record for each text field: 2 equation texts, 12 slots of 4 texts and the
    // comment make 51. A refused append that still wrote its record would raise the count.
    EXPECT_EQ(CountCalcRecords(path), 51);
}

} // namespace
} // namespace velquor
