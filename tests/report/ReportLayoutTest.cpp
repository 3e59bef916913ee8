// The report's title block and page breaks, with 200-twip lines on pages
// 10000 twips high.
#include "report/ReportLayout.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/ViewerGeometry.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

constexpr int kPage = 10000;

TEST(ReportTitleBlock, FiveBlankLinesThenTitleAndFileName) {
    FixedMetrics metrics;
    ReportPager pager(metrics, kPage, 3);
    const auto steps = pager.titleBlock("case.vqx");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].text, "Velquor Report");
    EXPECT_EQ(steps[0].x, 0);
    EXPECT_EQ(steps[0].y, 1000);
    EXPECT_EQ(steps[1].text, "File: case.vqx");
    EXPECT_EQ(steps[1].y, 1200);
    EXPECT_EQ(pager.y(), 1400);
}

struct PageCase {
    const char* name;
    long long recordCount;
    std::vector<int> heights;
    std::vector<bool> newPage;
    std::vector<int> tops;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

const PageCase kPageCases[] = {
    // y + 2h N + 3 against the page: with N = 10 the reserve is 4000 twips.
    {"TenRecords_BreakWhenTheReserveNoLongerFits",
     10,
     {1500, 1500, 1500, 1500, 1500, 1500},
     {false, false, false, false, true, false},
     {1400, 2900, 4400, 5900, 200, 1700}},
    // With 25 records the reserve (10000) alone fills a page: every record,
    // the first included, starts a page of its own after one blank line.
    {"ManyRecords_EveryRecordOnItsOwnPage",
     25,
     {1500, 1500, 1500},
     {true, true, true},
     {200, 200, 200}},
    // The reserve of two records would let the tall one start at 4400 and
    // run 400 twips off the paper: it goes to the next page instead.
    {"TallRecordThatWouldRunOff_StartsANewPage", 2, {3000, 6000}, {false, true}, {1400, 200}},
    {"TallRecordThatFits_StaysOnThePage", 2, {3000, 5600}, {false, false}, {1400, 4400}},
    // Taller than a page: one new page, then it is printed as it is.
    {"RecordTallerThanAPage_OneBreakOnly", 2, {3000, 12000}, {false, true}, {1400, 200}},
};

class ReportPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(ReportPages, FollowTheRule) {
    const PageCase& c = GetParam();
    FixedMetrics metrics;
    ReportPager pager(metrics, kPage, c.recordCount);
    pager.titleBlock("f.vqx");
    std::vector<bool> newPage;
    std::vector<int> tops;
    for (int height : c.heights) {
        const auto placement = pager.place(height);
        newPage.push_back(placement.newPage);
        tops.push_back(placement.top);
    }
    EXPECT_EQ(newPage, c.newPage);
    EXPECT_EQ(tops, c.tops);
}

INSTANTIATE_TEST_SUITE_P(Records, ReportPages, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerWindowLayout, PanelFillsTheWindowButtonsCentredBelowIt) {
    const ViewerGeometry g = LayoutViewerWindow(9075, 5250);
    EXPECT_EQ(g.panel.left, 120);
    EXPECT_EQ(g.panel.top, 120);
    EXPECT_EQ(g.panel.width, 9075 - 240);
    EXPECT_EQ(g.panel.height, 5250 - 700);
    EXPECT_EQ(g.print.top, 120 + 4550 + 100);
    EXPECT_EQ(g.print.left, (9075 - (3 * 1215 + 300)) / 2);
    EXPECT_EQ(g.save.left, g.print.left + 1215 + 100);
    EXPECT_EQ(g.close.left, g.save.left + 1335 + 100);
    EXPECT_EQ(g.save.top, g.print.top);
    EXPECT_EQ(g.close.top, g.print.top);
    EXPECT_LE(g.close.top + g.close.height, 5250);
    EXPECT_EQ(g.reportChoice.left, 120);
    EXPECT_EQ(g.reportChoice.top, g.print.top);
    EXPECT_LT(g.reportChoice.left + g.reportChoice.width, g.print.left);
}

TEST(ViewerWindowLayout, AtTheMinimumWidthTheButtonsMoveRightOfTheReportChoice) {
    const ViewerGeometry g = LayoutViewerWindow(ViewerMinimumWidth(), ViewerMinimumHeight());
    EXPECT_EQ(g.print.left, g.reportChoice.left + g.reportChoice.width + 100);
    EXPECT_LE(g.close.left + g.close.width, ViewerMinimumWidth() - 120);
}

} // namespace
} // namespace velquor::testing
