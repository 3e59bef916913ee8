/*
 * Feeds RTF strings and fixture files to RtfToHtml and reads the resulting HTML back through the
 * probes. Small documents test one feature each, then come formatting, tables and real
 * word-processor files, and last damaged, huge or random input. Html is the way in for documents
 * that must be accepted, while tests that expect a refusal call RtfToHtml directly. The large
 * inputs are checked mainly for bounded output, not for exact text.
 */
#include "tools/friction/RtfReader.h"

#include "tools/friction/HtmlProbe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <random>

namespace velquor {
namespace {

using test::BodyParagraphs;
using test::BoldRuns;
using test::TableCells;
using Rows = std::vector<std::vector<std::string>>;

// A refused document is recorded as a failure and read as an empty string, so the test goes on to
// its other checks instead of throwing.
std::string Html(std::string_view rtf) {
    auto html = RtfToHtml(rtf);
    EXPECT_TRUE(html.has_value()) << rtf;
    return html.value_or("");
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The name is relative to the fixture directory and may climb out of it with "../". Binary mode
// hands the reader the bytes exactly as stored.
std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(VELQUOR_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), {}};
}

// A small hand-written document and the paragraphs it shows (joined by '|').
struct TextCase {
    const char* name;
    const char* rtf;
    const char* paragraphs;
};

// GoogleTest finds this by argument type and prints the case name on a failure; without it the
// struct would be shown as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ShowsTheDocumentText) {
    EXPECT_EQ(BodyParagraphs(Html(GetParam().rtf)), GetParam().paragraphs);
}

const TextCase kTextCases[] = {
    {"ParagraphsAndLineBreaks", R"({\rtf1\ansi one\par two\line three\par})", "one|two\nthree"},
    {"Tab", R"({\rtf1 a\tab b})", "a\tb"},
    {"SpacesAreKept", R"({\rtf1 a   b})", "a   b"},
    {"Cp1252Escapes", R"({\rtf1 caf\'e9 \'80 \'93q\'94 \'b0})", "café € “q” °"},
    {"UnicodeWithOneFallback", R"({\rtf1 \u937?hm})", "Ωhm"},
    {"UnicodeWithTwoFallbacks", R"({\rtf1\uc2 \u8212\'97\'97x})", "—x"},
    {"UnicodeWithoutFallback", R"({\rtf1\uc0 \u8212 x})", "—x"},
    {"NegativeUnicodeAndSurrogates", R"({\rtf1 \u-10179?\u-8704?!})", "😀!"},
    {"FallbackEndsWithTheGroup", R"({\rtf1\uc3 {\u937 a}bc})", "Ωbc"},
    {"IgnorableDestination", R"({\rtf1 {\*\unknown hidden}shown})", "shown"},
    {"PictureSkipped", R"({\rtf1 a{\pict\pngblip 89504e470d0a}b})", "ab"},
    {"BinaryDataSkipped", "{\\rtf1 a{\\*\\blob\\bin4 }}{{}b}", "ab"},
    {"TablesOfFontsColoursStylesInfo",
     R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\title T}}text})",
     "text"},
    {"FieldShowsItsResult", R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} here})",
     "see link here"},
    {"HiddenText", R"({\rtf1 a{\v secret}b})", "ab"},
    {"EscapedSpecials", R"({\rtf1 \{x\}\\ <&>})", "{x}\\ <&>"},
    {"SymbolWords", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
     "—–•‘’“”"},
    {"HeadersAndFootersSkipped", R"({\rtf1{\header H}{\footer F}body})", "body"},
    {"TextAfterTheDocumentIgnored", R"({\rtf1 in}out)", "in"},
    {"ByteOrderMarkAndBlanksBefore", "\xEF\xBB\xBF \r\n{\\rtf1 ok}", "ok"},
};

// The name becomes part of the test's name, so each case needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(HandWritten, RtfText, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfFormatting, BoldItalicUnderlineAndPlain) {
    const std::string html =
        Html(R"({\rtf1 n{\b b1}n\b b2\b0 n\i it\i0\ul un\ulnone\b\i x\plain y})");
    // Bold ends in three ways here: with its group after b1, at \b0 after b2 and at \plain after
    // x.
    EXPECT_EQ(BoldRuns(html), (std::vector<std::string>{"b1", "b2", "x"}));
    // The quote straight after "italic" requires it to be the last property of the style, and the
    // "<" requires the run to end after "it".
    EXPECT_NE(html.find("font-style:italic\">it<"), std::string::npos) << html;
    EXPECT_NE(html.find("text-decoration:underline\">un<"), std::string::npos) << html;
    // \plain must drop both \b and \i, so the style of y holds nothing but the default size.
    EXPECT_NE(html.find("<span style=\"font-size:12pt\">y<"), std::string::npos) << html;
}

TEST(RtfFormatting, FontSizeAndColourFromTheirTables) {
    const std::string html = Html(
        R"({\rtf1{\fonttbl{\f1\fswiss Liberation Sans{\*\falt Arial};}}{\colortbl;\red0\green128\blue0;}\f1\cf1\fs21 x})");
    // \fs counts half points, so 21 is 10.5pt.
    EXPECT_NE(html.find("font-size:10.5pt"), std::string::npos) << html;
    // The name must come without the nested \falt group and without the closing semicolon.
    EXPECT_NE(html.find("font-family:'Liberation Sans'"), std::string::npos) << html;
    // The lone semicolon at the start of the colour table is entry 0, so \cf1 is the green one;
    // 128 is 80 in hex.
    EXPECT_NE(html.find("color:#008000"), std::string::npos) << html;
}

TEST(RtfTables, RowsAndCellsBecomeAnHtmlTable) {
    const std::string html = Html(R"({\rtf1 before\par
\trowd\clbrdrt\brdrs\cellx1500\cellx3000\pard\intbl {\b A}\cell B\par B2\cell\row
\trowd\cellx1500\cellx3000\pard\intbl C\cell\cell\row
\pard after\par})");
    // A \par inside a cell becomes a line break in it, and a \cell without text still yields an
    // empty cell.
    EXPECT_EQ(TableCells(html), (Rows{{"A", "B\nB2"}, {"C", ""}}));
    EXPECT_EQ(BodyParagraphs(html), "before|after");
    // A twip is 1/1440 inch, so at 96 pixels to the inch 15 twips make a pixel and 1500 make 100.
    EXPECT_NE(html.find("<td width=\"100\">"), std::string::npos) << "1500 twips wide";
    EXPECT_NE(html.find("border=\"1\""), std::string::npos);
}

// A heading over two columns and a first column merged down two rows, the
// way LibreOffice writes them: grid spans, not empty boxes.
TEST(RtfTables, MergedCellsSpanColumnsAndRows) {
    // The two rows together have edges at 1000, 2000 and 3000. "Dry" runs from 1000 to 3000 and so
    // spans two columns, 2000 / 15 = 133 pixels wide; the first column is 1000 / 15 = 66, rounded
    // down. The \clvmrg cell continues "Surface" from above and writes no cell of its own, which
    // leaves two in the second row.
    const std::string html = Html(R"({\rtf1
\trowd\clvmgf\cellx1000\cellx3000\pard\intbl Surface\cell Dry\cell\row
\trowd\clvmrg\cellx1000\cellx2000\cellx3000\pard\intbl \cell low\cell high\cell\row})");
    EXPECT_EQ(TableCells(html), (Rows{{"Surface", "Dry"}, {"low", "high"}}));
    EXPECT_NE(html.find("<td width=\"66\" rowspan=\"2\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<td width=\"133\" colspan=\"2\">"), std::string::npos) << html;
}

// Real word-processor output: LibreOffice Writer and pandoc.
TEST(RtfFixtures, LibreOfficeDocument) {
    const std::string html = Html(Fixture("lo-sample.rtf"));
    const std::string body = BodyParagraphs(html);
    EXPECT_NE(body.find("Plain start, bold words, italic words and underlined."), std::string::npos)
        << body;
    EXPECT_NE(body.find("Café — 25 °C, Ω ohm, “quoted”."), std::string::npos) << body;
    EXPECT_NE(body.find("After the table."), std::string::npos);
    const auto bold = BoldRuns(html);
    for (const char* run : {"bold words", "Surface", "Dry", "Wet"})
        EXPECT_NE(std::find(bold.begin(), bold.end(), run), bold.end()) << run;
    // The table must match completely, whereas the body text above is only searched for certain
    // sentences.
    EXPECT_EQ(TableCells(html), (Rows{{"Surface", "Dry", "Wet"},
                                      {"Asphalt", "0.55 – 0.80", "0.45 – 0.70"},
                                      {"Ice", "0.10 – 0.25", "0.05 – 0.10"}}));
}

TEST(RtfFixtures, PandocDocument) {
    const std::string html = Html(Fixture("pandoc-sample.rtf"));
    // The blank between two separators is a paragraph holding a single space, just before "After
    // the table."
    EXPECT_EQ(BodyParagraphs(html), "Sample heading|Plain start, bold words, italic words and "
                                    "more text.|Café — 25 °C, Ω ohm.| |After the table.");
    const auto bold = BoldRuns(html);
    EXPECT_EQ(bold, (std::vector<std::string>{"Sample heading", "bold words"}));
    EXPECT_EQ(TableCells(html), (Rows{{"Surface", "Dry", "Wet"},
                                      {"Asphalt", "0.55 – 0.80", "0.45 – 0.70"},
                                      {"Ice", "0.10 – 0.25", "0.05 – 0.10"}}));
}

TEST(RtfFixtures, ShippedFrictionTable) {
    // Reads the table from the resources directory, so an edit there that changes one of these
    // rows fails here.
    const std::string html = Html(Fixture("../../../../resources/Friction.rtf"));
    const Rows rows = TableCells(html);
    // Compares whole rows, so a missing, extra or altered cell counts as no match; the position of
    // the row is free.
    auto hasRow = [&](const std::vector<std::string>& wanted) {
        return std::find(rows.begin(), rows.end(), wanted) != rows.end();
    };
    EXPECT_TRUE(hasRow({"Portland cement", "New, sharp", "0.80 – 1.20", "0.70 – 1.00",
                        "0.50 – 0.80", "0.40 – 0.75"}));
    EXPECT_TRUE(
        hasRow({"Ice", "Smooth", "0.10 – 0.25", "0.07 – 0.20", "0.05 – 0.10", "0.05 – 0.10"}));
    const auto bold = BoldRuns(html);
    for (const char* run : {"Portland cement", "Asphalt or tar", "Snow", "Motorcycle on its side",
                            "Pedestrian sliding", "Car on its side or roof"})
        EXPECT_NE(std::find(bold.begin(), bold.end(), run), bold.end()) << run;
}

// Damaged and hostile input: what could be read, never a crash or a hang.
TEST(RtfHostile, NotRtfAtAll) {
    // A document needs the opening brace, the backslash and the full word: each of these strings
    // lacks at least one of them.
    for (const char* data : {"", "hello", "{\\rt", "{rtf1}", "\\rtf1"})
        EXPECT_FALSE(RtfToHtml(data).has_value()) << data;
}

TEST(RtfHostile, UnbalancedAndTruncated) {
    // An escape or control word cut off by the end adds no text, and surplus closing braces are
    // ignored. In \'zz the digits are not hexadecimal, so only the \' is dropped and "zz" is
    // shown.
    const std::pair<const char*, const char*> cases[] = {
        {R"({\rtf1 a{\b b)", "ab"},     {R"({\rtf1 a}}}})", "a"}, {R"({\rtf1 a\'e)", "a"},
        {R"({\rtf1 a\)", "a"},          {R"({\rtf1 a\b)", "a"},   {R"({\rtf1 a\u)", "a"},
        {R"({\rtf1 a\'zz b)", "azz b"}, {R"({\rtf1 a{\*)", "a"},  {R"({\rtf1 a\bin)", "a"},
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(BodyParagraphs(Html(rtf)), text) << rtf;
    // Text still pending when the input ends keeps its formatting, and below, a cell and row that
    // were never closed are still written.
    EXPECT_EQ(BoldRuns(Html(R"({\rtf1 a{\b b)")), std::vector<std::string>{"b"});
    EXPECT_EQ(TableCells(Html(R"({\rtf1\trowd\cellx1000\cellx2000\intbl A\cell B)")),
              (Rows{{"A", "B"}}));
}

TEST(RtfHostile, NestingThousandsDeep) {
    const std::size_t depth = 200000;
    const std::string rtf =
        "{\\rtf1 before" + std::string(depth, '{') + "deep" + std::string(depth, '}') + "after}";
    // "deep" lies beyond the depth that is shown, yet its braces must still be counted: otherwise
    // "after" would not be back at the level of "before".
    EXPECT_EQ(BodyParagraphs(Html(rtf)), "beforeafter");
    EXPECT_EQ(BodyParagraphs(Html("{\\rtf1 x" + std::string(depth, '{'))), "x");
}

// Cell edges from the ends of the int range, and edges that run backwards:
// widths are measured in 64 bits and clamped, a span is never "minus one".
TEST(RtfHostile, TableEdgesAtTheEndsOfTheRange) {
    // In the first case the width is 2147483647 + 2147483647 = 4294967294 twips, too much for 32
    // bits, and is clamped to 960 pixels. In the second the edge falls from 3000 back to 1000, and
    // a cell without a width attribute is expected.
    const struct {
        const char* rtf;
        const char* expected;
    } cases[] = {
        {R"({\rtf1\trowd\trleft-2147483647\cellx2147483647\intbl A\cell\row})",
         "<td width=\"960\">"},
        {R"({\rtf1\trowd\cellx3000\cellx1000\intbl A\cell B\cell\row})", "<td>"},
    };
    for (const auto& c : cases) {
        const std::string html = Html(c.rtf);
        EXPECT_NE(html.find(c.expected), std::string::npos) << c.rtf << "\n" << html;
        // Minus one held in an unsigned 64-bit number prints as 18446744073709551615, hence the
        // search for a span starting with 18.
        EXPECT_EQ(html.find("colspan=\"18"), std::string::npos) << html;
        EXPECT_EQ(TableCells(html).size(), 1u) << html;
    }
}

TEST(FrictionWindowLimits, RefuseDocumentsFarLargerThanATable) {
    // nullopt means there is no refusal. Both limits are inclusive: a size equal to the limit
    // passes, and for the output one byte more is refused.
    EXPECT_EQ(FrictionSizeRefusal("Friction.rtf", kMaxFrictionRtfBytes), std::nullopt);
    EXPECT_EQ(FrictionSizeRefusal("Friction.rtf", 16u << 20),
              std::optional<std::string>("Friction.rtf is 16777216 bytes long; the friction "
                                         "window shows documents of up to 1048576 bytes."));
    EXPECT_EQ(FrictionOutputRefusal("Friction.rtf", kMaxFrictionHtmlBytes), std::nullopt);
    EXPECT_NE(FrictionOutputRefusal("Friction.rtf", kMaxFrictionHtmlBytes + 1), std::nullopt);
}

TEST(RtfHostile, HugeNumbers) {
    const std::string html = Html(
        R"({\rtf1\fs99999999999999999999 x\u99999999999999 y\uc2147483647 \u937 abc\cf-5\f-99999999999 z)"
        R"(\li-99999999999\cellx99999999999\sb99999999999 w\bin99999999999999999 junk})");
    EXPECT_NE(html.find("x"), std::string::npos);
    EXPECT_NE(html.find("Ω"), std::string::npos);
}

TEST(RtfHostile, BinaryJunkAndRepetition) {
    // The standard fixes the sequence of mt19937, so the seed gives the same junk on every run and
    // a failure can be repeated.
    std::mt19937 random(7);
    std::string junk = "{\\rtf1 ";
    for (int i = 0; i < 1 << 20; ++i)
        junk += static_cast<char>(random());
    const auto html = RtfToHtml(junk);
    // Stops the test here when there is no value, since the next line dereferences it.
    ASSERT_TRUE(html.has_value());
    // Limits growth rather than exact size: at most 200 bytes of HTML for each byte of input.
    EXPECT_LT(html->size(), 200 * junk.size());

    // The row defines no \cellx edges at all, so its width comes only from the 5000 \cell words,
    // of which 64 may become cells.
    std::string cells = "{\\rtf1\\trowd\\intbl ";
    for (int i = 0; i < 5000; ++i)
        cells += "x\\cell ";
    // (Counted by hand: the regex probes recurse too deep on this much HTML.)
    const std::string wide = Html(cells + "\\row}");
    EXPECT_EQ(Count(wide, "<tr>"), 1u);
    EXPECT_EQ(Count(wide, "<td"), 64u) << "a hostile row keeps a bounded width";

    std::string paragraphs = "{\\rtf1 ";
    // The backslash of the next \par ends the previous word, so no blanks are needed between them.
    for (int i = 0; i < 100000; ++i)
        paragraphs += "\\par";
    EXPECT_LT(Html(paragraphs + "}").size(), 200u * paragraphs.size());
}

} // namespace
} // namespace velquor
