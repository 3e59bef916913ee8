// Where the worked report's paragraphs land: inside the printable width,
// with a header and a "Page x of y" footer on every page.
#include "report/ReportPages.h"
#include "viewer/ViewerFixtures.h"

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

using velquor::testing::FixedMetrics;
using Kind = Paragraph::Kind;

// 40 characters of 100 twips; 20 lines of 200 twips, of which the header and
// footer take two each.
constexpr PageArea kSmallPage{4000, 4000};
const PageFrame kFrame{"case.vqx", "2026-12-15", ""};

// A hanging indent of 4 characters is 400 twips at this file's 100 twips a character, the x that
// the wrapping test expects.
Paragraph line(std::string text, bool keepWithNext = false) {
    Paragraph p;
    p.text = std::move(text);
    p.keepWithNext = keepWithNext;
    p.hanging = 4;
    return p;
}

// Gives the same picture size for whatever record is asked for. The default of 0 by 0 serves the
// tests that place no picture.
std::vector<ReportPage> layOut(const std::vector<Paragraph>& paragraphs,
                               std::pair<int, int> picture = {0, 0}) {
    return LayOutPages(
        paragraphs, FixedMetrics(), kSmallPage, [picture](int) { return picture; }, kFrame);
}

// Header and footer items are texts too, so they appear here beside the body lines.
std::vector<std::string> textsOf(const ReportPage& page) {
    std::vector<std::string> texts;
    for (const PageItem& item : page.items)
        if (item.kind == Kind::Text)
            texts.push_back(item.text);
    return texts;
}

bool holds(const ReportPage& page, const std::string& text) {
    const auto texts = textsOf(page);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(WorkedReportPages, ALongLineWrapsWithAHangingIndentInsideTheWidth) {
    const auto pages = layOut({line("s = 15.95 × √(22 m × 0.7) = 15.95 × √15.4 = 15.95 × 3.92428 = "
                                    "62.5923 KPH")});
    ASSERT_EQ(pages.size(), 1u);
    std::vector<PageItem> body;
    // Drops the header at y = 0 and the footer on the last 200 twips, from 3800 down. What remains
    // is the wrapped paragraph.
    for (const PageItem& item : pages[0].items)
        if (item.y > 0 && item.y < kSmallPage.height - 200)
            body.push_back(item);
    ASSERT_GE(body.size(), 3u);
    EXPECT_EQ(body[0].x, 0);
    EXPECT_EQ(body[0].y, 400); // below the header
    // Continuation lines start at the hanging indent and follow one another at exactly one line
    // height.
    for (std::size_t i = 1; i < body.size(); ++i) {
        EXPECT_EQ(body[i].x, 400) << body[i].text;
        EXPECT_EQ(body[i].y, body[i - 1].y + 200);
    }
    for (const ReportPage& page : pages)
        for (const PageItem& item : page.items)
            EXPECT_LE(item.x + item.width, kSmallPage.width) << item.text;
}

TEST(WorkedReportPages, EveryPageHasTheFileTheDateAndItsNumberOfAll) {
    std::vector<Paragraph> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back(line("line " + std::to_string(i)));
    const auto pages = layOut(many);
    // 40 lines make pages of 16, 16 and 8. The total in "of 3" has to be right on the first page
    // too, although it depends on where the last line lands.
    ASSERT_EQ(pages.size(), 3u); // 16 body lines a page
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(holds(pages[i], "case.vqx"));
        EXPECT_TRUE(holds(pages[i], "2026-12-15"));
        EXPECT_TRUE(holds(pages[i], "Page " + std::to_string(i + 1) + " of 3"));
    }
    EXPECT_TRUE(holds(pages[0], "line 16"));
    EXPECT_TRUE(holds(pages[1], "line 17"));
    for (const ReportPage& page : pages)
        for (const PageItem& item : page.items)
            EXPECT_LE(item.y + item.height, kSmallPage.height) << item.text;
}

// Fifteen lines leave room for exactly one more of the 16. The caption would fit there but the
// line after it would not, so keepWithNext moves both to the second page.
TEST(WorkedReportPages, ACaptionIsNeverLeftAloneAtTheFootOfAPage) {
    std::vector<Paragraph> paragraphs;
    for (int i = 1; i <= 15; ++i)
        paragraphs.push_back(line("line " + std::to_string(i)));
    paragraphs.push_back(line("Caption", true));
    paragraphs.push_back(line("first line of its record"));
    const auto pages = layOut(paragraphs);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(holds(pages[0], "Caption"));
    EXPECT_TRUE(holds(pages[1], "Caption"));
    EXPECT_TRUE(holds(pages[1], "first line of its record"));
}

// The width of 8000 is halved to the page's 4000, so the height goes from 1000 to 500.
TEST(WorkedReportPages, APictureIsScaledToTheWidthKeepingItsShape) {
    Paragraph picture;
    picture.kind = Kind::Picture;
    picture.record = 0;
    const auto pages = layOut({picture}, {8000, 1000});
    // The body's items come before those of the header and footer, which is why the picture is the
    // first item.
    const PageItem& placed = pages[0].items.front();
    EXPECT_EQ(placed.kind, Kind::Picture);
    EXPECT_EQ(placed.width, 4000);
    EXPECT_EQ(placed.height, 500);
}

// The name has 64 characters, 6400 twips on a page 4000 wide, so it can't fit even without the
// date.
TEST(WorkedReportPages, ALongFileNameIsCutBeforeTheDate) {
    const auto pages = LayOutPages({line("x")}, FixedMetrics(), kSmallPage,
                                   [](int) { return std::make_pair(0, 0); },
                                   {std::string(60, 'n') + ".vqx", "2026-12-15", ""});
    // Item 0 is the body line "x"; the header's name and date follow it. A change in the order of
    // items breaks these indexes.
    const PageItem& name = pages[0].items[1];
    const PageItem& date = pages[0].items[2];
    EXPECT_EQ(date.text, "2026-12-15");
    // The ellipsis takes three bytes in UTF-8, so the last three bytes are compared.
    EXPECT_EQ(name.text.substr(name.text.size() - 3), "…");
    EXPECT_LT(name.x + name.width, date.x);
}

} // namespace
} // namespace velquor::worked
