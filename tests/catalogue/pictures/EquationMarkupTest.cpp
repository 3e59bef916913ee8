/*
 * Checks the parser that turns equation markup into a tree of lines and nodes. One test walks the
 * tree of a sample equation and fixes where each part is found; the table of malformed inputs then
 * fixes the position and reason carried by MarkupError. The last test cuts the markup of the real
 * pictures at each length, so that the parser meets many kinds of unfinished input.
 */
#include "catalogue/pictures/EquationMarkup.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velquor {
namespace {

TEST(EquationMarkup, ReadsTheStructureOfAnEquation) {
    const Equation eq = ParseEquation(R"(a &= {2d - (2V_i * t)}/{t^2} \\ & + sqrt{\pi})");
    ASSERT_EQ(eq.lines.size(), 2u);
    ASSERT_TRUE(eq.lines[0].aligned);
    ASSERT_EQ(eq.lines[0].left.children.size(), 1u);
    EXPECT_EQ(eq.lines[0].left.children[0].text, "a");
    const auto& right = eq.lines[0].right.children;
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].kind, NodeKind::Operator);
    EXPECT_EQ(right[0].text, "=");
    ASSERT_EQ(right[1].kind, NodeKind::Fraction);
    // Numerator: 2 d − (2 V_i × t); the bracket keeps its content.
    const auto& numerator = right[1].children[0].children;
    ASSERT_EQ(numerator.size(), 4u);
    EXPECT_EQ(numerator[2].text, "−");
    ASSERT_EQ(numerator[3].kind, NodeKind::Fenced);
    const auto& fenced = numerator[3].children[0].children;
    ASSERT_EQ(fenced.size(), 4u);
    EXPECT_EQ(fenced[1].kind, NodeKind::Scripted);
    EXPECT_EQ(fenced[2].text, "×");
    // {t^2}: a group holding t with its superscript.
    const MarkupNode& denominator = right[1].children[1].children.at(0);
    ASSERT_EQ(denominator.kind, NodeKind::Scripted);
    EXPECT_EQ(denominator.children[0].text, "t");
    // The superscript is at index 2 although t has no subscript, so the places of base and scripts
    // do not shift when one is absent.
    EXPECT_EQ(denominator.children[2].text, "2");
    const auto& second = eq.lines[1].right.children;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].text, "+");
    EXPECT_EQ(second[1].kind, NodeKind::Root);
    EXPECT_EQ(second[1].children[0].children[0].text, "π");
}

struct MalformedCase {
    const char* name;
    const char* markup;
    // Counted from 0, and it may equal the length: "{a + b" has six characters and is refused at
    // 6, where the closing brace was due. An unclosed quote is reported at its opening mark
    // instead.
    std::size_t position;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedMarkup : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedMarkup, IsRefusedWithPositionAndReason) {
    const MalformedCase& c = GetParam();
    try {
        ParseEquation(c.markup);
        FAIL() << "accepted: " << c.markup;
    } catch (const MarkupError& e) {
        EXPECT_EQ(e.position(), c.position) << e.what();
        const std::string what = e.what();
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        EXPECT_NE(what.find("position " + std::to_string(c.position)), std::string::npos) << what;
    }
}

const MalformedCase kMalformed[] = {
    {"empty", "", 0, "empty line"},
    {"unclosed_group", "{a + b", 6, "'{' at position 0 is never closed"},
    {"unopened_bracket", "a + b)", 5, "without a matching"},
    {"crossed_brackets", "(a + b}", 6, "'}' closes '(' at position 0"},
    {"fraction_without_denominator", "a/", 1, "needs a denominator"},
    {"fraction_over_operator", "a/+", 1, "needs a denominator"},
    {"fraction_without_numerator", "/b", 0, "needs a numerator"},
    {"second_superscript", "t^2^3", 3, "a second superscript"},
    {"script_on_operator", "=^2", 1, "needs something to stand on"},
    {"script_on_blank", "a ^2", 2, "needs something to stand on"},
    {"script_missing", "t_ + 1", 1, "needs a subscript"},
    {"sqrt_without_group", "sqrt x", 4, "sqrt needs a {group}"},
    {"sqrt_of_nothing", "sqrt{}", 4, "square root of nothing"},
    {"unknown_command", "a + \\gamma", 4, "unknown command '\\gamma'"},
    {"two_decimal_points", "1.2.3", 3, "two decimal points"},
    {"point_without_digits", "3. x", 2, "needs digits"},
    {"unexpected_character", "a # b", 2, "unexpected '#'"},
    {"unclosed_quote", "a = \"text", 4, "never closed"},
    {"two_ampersands", "a &= b & c", 7, "at most one '&'"},
    {"line_break_in_group", "{a \\\\ b}", 3, "line break inside brackets"},
    {"empty_brackets", "a ()", 2, "empty brackets"},
    {"broken_utf8", "a \xC3", 2, "not a valid UTF-8 character"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedMarkup, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// Every cut-off piece of every real picture either reads or is refused with a
// MarkupError: no other exception, no crash, no position past the end.
TEST(EquationMarkup, TruncatedMarkupNeverCrashes) {
    for (const PictureMarkup& row : PictureMarkupTable()) {
        const std::string markup = row.markup;
        // Starts with the empty string and stops one byte short of the full markup. The cut goes
        // by bytes, so it can fall inside a command or a quoted text.
        for (std::size_t length = 0; length < markup.size(); ++length) {
            const std::string piece = markup.substr(0, length);
            try {
                ParseEquation(piece);
            } catch (const MarkupError& e) {
                // Equality is allowed because an error about something missing can point just past
                // the last character. An exception of another type is not caught here and fails
                // the test.
                EXPECT_LE(e.position(), piece.size()) << row.name << ": " << piece;
            }
        }
    }
}

} // namespace
} // namespace velquor
