// The shipped help pages against the program: the context numbers open
// existing pages, every internal link lands, and each category page names
// every formula its list offers, so help and catalogue cannot drift apart.
#include "WindowHelpPages.h"
#include "app/logic/HelpNotes.h"
#include "app/logic/HelpTopics.h"
#include "app/logic/HowCalculated.h"
#include "app/logic/Ranges.h"
#include "catalogue/Categories.h"
#include "catalogue/FormulaLists.h"
#include "formulas/Catalogue.h"
#include "formulas/Category.h"
#include "plots/PlotLayout.h"
#include "support/SolveHarness.h"
#include "uncertainty/NumberFormat.h"
#include "uncertainty/Render.h"
#include "verify/Signatures.h"
#include "verify/Verify.h"
#include "worked/UncertaintyLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// Pages written by other parts of the program; links to them are checked
// once they are in the tree.
const std::set<std::string> kPagesFromElsewhere = {"formula-creator.html"};

// The source tree's pages, named by the build: __FILE__ may be a path relative
// to the compiler's directory (ccache's base_dir rewrites it), not to the test's.
fs::path helpDirectory() {
    // VELQUOR_SOURCE_DIR has to be a string literal set by the build. The pages are read from the
    // source tree, so an edited page is tested without being installed first.
    return fs::path(VELQUOR_SOURCE_DIR) / "resources" / "help";
}

// Reads the whole file in binary mode, so line ends arrive unchanged. A file that can't be opened
// gives an empty string and no error, which is why tests assert that a page exists, or search it
// for text that must be there.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page's text as a reader sees it: tags removed, the entities the pages
// use decoded, runs of white space made one blank.
std::string visibleText(const std::string& html) {
    // Tags go before the entities are decoded, because a decoded "&lt;" would otherwise look like
    // the start of a tag. Each tag becomes a blank, not nothing, so that neighbouring cells such
    // as "<td>a</td><td>b</td>" read "a b" and not "ab".
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    // The order matters: "&amp;" is decoded last, so "&amp;lt;" on a page ends as the visible text
    // "&lt;" and is not decoded a second time to "<". An entity missing from this table stays as
    // written, and a phrase containing it won't be found.
    static const std::vector<std::pair<std::string, std::string>> entities = {
        {"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"},
    };
    // Each entity is replaced in place until none is left. The loop ends because every replacement
    // is shorter than its entity and doesn't contain it.
    for (const auto& [entity, character] : entities)
        for (size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), character);
    // Runs last, since both the removed tags and the decoded "&nbsp;" leave extra blanks. Text
    // searched for in the result must itself have single blanks between words.
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Looks only at the help folder itself, not at folders below it, and returns the pages in whatever
// order the file system gives. Callers must not rely on that order.
std::vector<fs::path> helpPages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(helpDirectory()))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    return pages;
}

// Accepts both ways of marking a jump target, name= and id=, with the value in double quotes. The
// closing quote is part of the search, so "ra4" doesn't match an anchor called "ra40".
bool hasAnchor(const std::string& html, const std::string& anchor) {
    return html.find("name=\"" + anchor + "\"") != std::string::npos ||
           html.find("id=\"" + anchor + "\"") != std::string::npos;
}

TEST(HelpTopics, ContextNumbersOpenTheirPages) {
    struct Row {
        int context;
        const char* page;
        const char* heading;
    };
    // The headings include their h1 tags, so the same words elsewhere on a page, in a link for
    // example, don't satisfy the test.
    const Row rows[] = {
        {kHelpContents, "index.html", "<h1>Velquor Help</h1>"},
        {kHelpCrushSixMeasurements, "crush-six-measurements.html",
         "<h1>Crush energy with 6 crush measurements</h1>"},
        {kHelpCrushTwoMeasurements, "crush-two-measurements.html",
         "<h1>Crush energy with 2 crush measurements</h1>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.context);
        EXPECT_EQ(HelpPageForContext(row.context), row.page);
        const fs::path page = helpDirectory() / HelpPageForContext(row.context);
        // An assertion and not an expectation: with no file, the heading check below would only
        // search an empty string and blur the cause.
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        EXPECT_NE(readFile(page).find(row.heading), std::string::npos);
    }
    // A context number that no topic uses falls back to the contents page.
    EXPECT_EQ(HelpPageForContext(4711), "index.html");
}

TEST(HelpPages, EveryInternalLinkResolves) {
    // Captures what stands between the double quotes. The iterators below keep pointers to this
    // expression and to the page's text, so both are named objects that outlive the loop.
    const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> notYetThere;
    int links = 0;
    for (const fs::path& page : helpPages()) {
        const std::string html = readFile(page);
        for (auto it = std::sregex_iterator(html.begin(), html.end(), href);
             it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            SCOPED_TRACE(page.filename().string() + " -> " + target);
            // Links to the web and to mail are left alone and not counted, so the test needs no
            // network.
            if (target.rfind("http:", 0) == 0 || target.rfind("https:", 0) == 0 ||
                target.rfind("mailto:", 0) == 0)
                continue;
            ++links;
            // Splits the target at the hash: "ranges.html#seed" gives the file "ranges.html" and
            // the anchor "seed". Without a hash, npos makes substr take the whole target. A bare
            // "#seed" leaves the file empty, which means the page holding the link.
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
            const fs::path targetPage = file.empty() ? page : helpDirectory() / file;
            EXPECT_EQ(file.find('/'), std::string::npos)
                << "help links stay inside the help folder";
            // Only a name listed in kPagesFromElsewhere may be absent. Once such a page is in the
            // tree, this branch is no longer taken and its anchors are checked like the others.
            if (!fs::is_regular_file(targetPage) && kPagesFromElsewhere.count(file)) {
                notYetThere.push_back(file);
                continue;
            }
            ASSERT_TRUE(fs::is_regular_file(targetPage));
            if (!anchor.empty()) {
                EXPECT_TRUE(hasAnchor(readFile(targetPage), anchor)) << "no anchor " << anchor;
            }
        }
    }
    // Guards against passing without checking anything, as would happen if the pattern stopped
    // matching the way the pages write their links.
    EXPECT_GT(links, 100);
    // Reports the test as skipped, naming the first absent page, only when every link that could
    // be checked has held.
    if (!notYetThere.empty() && !HasFailure())
        GTEST_SKIP() << "links resolve; not yet in this tree: " << notYetThere.front();
}

TEST(HelpPages, ContentsLinksEveryPage) {
    const std::string contents = readFile(helpDirectory() / "index.html");
    for (const fs::path& page : helpPages()) {
        const std::string name = page.filename().string();
        if (name != "index.html") {
            EXPECT_NE(contents.find("href=\"" + name + "\""), std::string::npos) << name;
        }
    }
    // These pages need their entry in the contents even while the files themselves are absent.
    for (const std::string& name : kPagesFromElsewhere)
        EXPECT_NE(contents.find("href=\"" + name + "\""), std::string::npos) << name;
}

// The page of each window that has one: there, under its heading, reached
// from the contents, and the one the window's topic names.
TEST(HelpPages, EachWindowsPageIsThereUnderItsHeadingAndInTheContents) {
    const std::string contents = readFile(helpDirectory() / "index.html");
    for (const testing::WindowHelpPage& row : testing::kWindowHelpPages) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HelpPageForContext(row.context), row.page);
        const fs::path page = helpDirectory() / row.page;
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        const std::string html = readFile(page);
        EXPECT_NE(html.find(std::string("<title>") + row.heading + "</title>"), std::string::npos);
        EXPECT_NE(html.find(std::string("<h1>") + row.heading + "</h1>"), std::string::npos);
        // The contents page needn't link to itself. Making one side a std::string compares the
        // text, not two pointers.
        if (row.page != std::string("index.html")) {
            EXPECT_NE(contents.find(std::string("href=\"") + row.page + "\""), std::string::npos);
        }
    }
}

// The worked examples quote what the program shows. Each is run here through
// the window's own logic, and every figure the page quotes must be the one
// the program gives: a help page with a wrong digit is worse than none.
std::string pageText(const char* name) {
    return visibleText(readFile(helpDirectory() / name));
}

// Runs of white space made one blank, as visibleText does for a page.
std::string oneLine(const std::string& text) {
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Splits at newlines. A final newline adds no empty last line, but a blank line in the middle is
// kept, and an empty string is found in any page.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The Ranges example: sp1 with d = 22 m, uniform ± 2, and f = 0.7 in a
// triangle from 0.65 to 0.75, threshold 65, the seed left at 1.
struct RangesExample {
    // Must stay declared before ranges, which is built from h.settings; members are initialised in
    // the order of their declaration.
    testing::Harness h;
    Ranges ranges{h.settings};

    RangesExample() {
        h.setUp("sp1").type({{1, "22"}, {2, "0.7"}});
        ranges.setOn(true);
        ranges.follow("sp1");
        ranges.setRow(1, {RangeKind::UniformPlusMinus, "2", ""});
        ranges.setRow(2, {RangeKind::TriangularLowHigh, "0.65", "0.75"});
        ranges.setThreshold("65");
    }
    // Throws because a gtest assertion can't be used in a function that returns a value. The
    // exception carries the program's own message and ends the test as failed.
    uncertainty::UncertaintyRequest request() const {
        const RangesAsk ask = ranges.ask(h.controller);
        if (!ask.request)
            throw std::logic_error("no analysis asked: " + ask.problem);
        return *ask.request;
    }
};

TEST(HelpExamples, RangesPageQuotesWhatTheWindowShows) {
    RangesExample example;
    const uncertainty::UncertaintyRequest request = example.request();
    const uncertainty::UncertaintyResult result = uncertainty::Analyse(request);
    const RangesView view = ViewOf(result);
    const std::string text = pageText("ranges.html");
    // The outputs are read through front() here and below, which needs at least one entry.
    ASSERT_EQ(view.outputs.size(), 1u);
    const OutputView& s = view.outputs.front();
    EXPECT_NE(text.find(s.range), std::string::npos) << s.range;
    for (const std::string& line : linesOf(s.rangeWhere))
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("Monte Carlo " + s.monteCarlo), std::string::npos) << s.monteCarlo;
    EXPECT_NE(text.find(s.probability), std::string::npos) << s.probability;
    for (const uncertainty::SensitivityRow& row : result.outputs.front().sensitivity) {
        // The chart labels its bar's ends, the smaller first.
        const auto [left, right] = std::minmax(row.atLow.value(), row.atHigh.value());
        // Rebuilds the page's wording for one bar, with the ends written by the chart's own number
        // format so that page and chart round alike. The row holds an index into the result's
        // inputs, from which the symbol comes.
        const std::string bar = "bar of " + result.inputs.at(row.input).symbol + ": " +
                                plots::ChartNumber(left).toStdString() + " to " +
                                plots::ChartNumber(right).toStdString();
        EXPECT_NE(text.find(bar), std::string::npos) << bar;
        const std::string share = uncertainty::FormatPercent(row.share);
        EXPECT_NE(text.find(share), std::string::npos) << share;
    }
    // The page also shows the same ranges as command line options, one for each varied input, so
    // slot number and distribution text must match the request.
    for (const uncertainty::VariedInput& input : request.varied) {
        const std::string vary =
            "--vary " + std::to_string(input.slot) + "=" + input.distribution.text;
        EXPECT_NE(text.find(vary), std::string::npos) << vary;
    }
    // The analysis above was asked for without a calculation. The plain answer stands in box 0
    // only after this call.
    example.h.calculate();
    EXPECT_NE(text.find("s = " + example.h.box(0)), std::string::npos) << example.h.box(0);

    // A low end above the box's value: the page quotes the window's words.
    example.ranges.setRow(2, {RangeKind::TriangularLowHigh, "0.8", "0.75"});
    const std::string problem = example.ranges.ask(example.h.controller).problem;
    // An empty message would be found in any text, so without this check the next line could pass
    // with no problem reported.
    ASSERT_FALSE(problem.empty());
    EXPECT_NE(text.find(problem), std::string::npos) << problem;
}

// The worked report prints the analysis "Add to File" stores: the same
// members the window hands to the file.
TEST(HelpExamples, WorkedReportPageQuotesTheStoredAnalysisLines) {
    const uncertainty::UncertaintyResult result = uncertainty::Analyse(RangesExample().request());
    // RenderJsonMembers gives the members without their enclosing braces. They are added here
    // because UncertaintyLines is handed a complete object.
    const std::string stored = "{" + uncertainty::RenderJsonMembers(result) + "}";
    const std::vector<std::string> lines = worked::UncertaintyLines(stored);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(lines.size(), 5u);
    const std::string text = pageText("worked-report.html");
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(HelpExamples, HowCalculatedPageQuotesTheWindowsWorking) {
    testing::Harness h;
    h.setUp("sp1").type({{1, "22"}, {2, "0.7"}});
    const std::vector<ExplanationSection> sections = ExplainPanel(h.controller);
    const std::string text = pageText("how-calculated.html");
    std::set<std::string> titles;
    for (const ExplanationSection& section : sections) {
        titles.insert(section.title);
        SCOPED_TRACE(section.title);
        EXPECT_NE(text.find(section.title), std::string::npos);
        // For a related key, the text from ", any values" on is cut off. If those words are
        // absent, find returns npos and the whole line must be on the page.
        for (const std::string& line : section.lines) {
            // The page shortens each related key to the words before its explanation.
            const std::string quoted =
                section.title == "Related keys" ? line.substr(0, line.find(", any values")) : line;
            // Working lines may be aligned with several blanks, while the page's text has single
            // ones, so the line is squeezed the same way before the search.
            EXPECT_NE(text.find(oneLine(quoted)), std::string::npos) << quoted;
            if (section.title == "Related keys")
                break; // the page quotes the first
        }
    }
    // Compares whole sets, so a section that is added, renamed or lost fails here even if each
    // section present is quoted correctly.
    EXPECT_EQ(titles, (std::set<std::string>{"Relation", "Assumptions", "Constants", "Working",
                                             "Result", "Related keys"}));
}

// The first cell of each row of a page's table that follows the anchor.
std::set<std::string> tableStatuses(const std::string& html, const std::string& anchor) {
    // Without the anchor, from is npos and substr throws, which fails the test. Without a closing
    // table tag, the rest of the page is taken.
    const size_t from = html.find("name=\"" + anchor + "\"");
    const size_t to = html.find("</table>", from);
    const std::string table = html.substr(from, to - from);
    // Matches only a row whose first cell follows directly and has no attributes or inner tags, so
    // header rows with th cells are passed over. Entities in a cell aren't decoded.
    const std::regex firstCell("<tr><td>([^<]*)</td>");
    std::set<std::string> cells;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), firstCell);
         it != std::sregex_iterator(); ++it)
        cells.insert((*it)[1]);
    return cells;
}

// The verify page explains every status a record can get, in the very words
// the window and the command line print, and names those of the file and of
// a signature.
TEST(HelpExamples, VerifyPageNamesEveryStatusAsTheWindowWritesIt) {
    // The raw page is kept because tableStatuses needs the tags that visibleText removes.
    const std::string html = readFile(helpDirectory() / "verify.html");
    std::set<std::string> recordStatuses;
    // This list is kept by hand: a new status for records must be added here as well as to the
    // page's table.
    for (VerdictStatus status :
         {VerdictStatus::Ok, VerdictStatus::NotVerifiable, VerdictStatus::UncertaintyDiffers,
          VerdictStatus::AnalysisUnreadable, VerdictStatus::ResultDiffers,
          VerdictStatus::FormulasAltered, VerdictStatus::OutOfOrder, VerdictStatus::HashMismatch,
          VerdictStatus::ChainBroken, VerdictStatus::ChainRemoved})
        recordStatuses.insert(StatusText(status));
    // Equality works both ways: a status missing from the table fails, and so does a row for a
    // status the program doesn't print.
    EXPECT_EQ(tableStatuses(html, "statuses"), recordStatuses);

    const std::string text = visibleText(html);
    for (VerdictStatus status : {VerdictStatus::HeadNotFound, VerdictStatus::RecordCountDiffers})
        EXPECT_NE(text.find(StatusText(status)), std::string::npos) << StatusText(status);
    for (SignatureStatus status : {SignatureStatus::Ok, SignatureStatus::HeadMismatch,
                                   SignatureStatus::BadSignature, SignatureStatus::ChainBroken})
        EXPECT_NE(text.find(SignatureStatusText(status)), std::string::npos)
            << SignatureStatusText(status);
    // Summary and finding are put together by the program's own functions from sample values, so a
    // change in their wording fails here until the page follows.
    const std::string summary = SummaryText({3, 0, 0}) + ". Verified.";
    EXPECT_NE(text.find(summary), std::string::npos) << summary;
    const std::string finding =
        FindingText({VerdictStatus::FormulasAltered, "Value0", "65", "62.5923"});
    EXPECT_NE(text.find(finding), std::string::npos) << finding;
}

struct CategoryPage {
    Category category;
    const char* file;
};

// Found by gtest through the argument's namespace, so it must stay beside CategoryPage. Without
// it, a failure would show the parameter as raw bytes.
void PrintTo(const CategoryPage& row, std::ostream* os) {
    *os << row.file;
}

// Holds no state. It only ties the two tests below to the table of pages, so each test runs once
// for every row.
class CategoryPageTest : public ::testing::TestWithParam<CategoryPage> {};

TEST_P(CategoryPageTest, NamesEveryFormulaOfTheCategoryInBothSystems) {
    const CategoryPage& row = GetParam();
    const fs::path page = helpDirectory() / row.file;
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    const std::string html = readFile(page);
    const std::string text = visibleText(html);
    EXPECT_NE(html.find(std::string("<h1>") + row.category.caption + "</h1>"), std::string::npos);
    // The list is built once for each system, since one page serves both and a formula may be
    // offered in only one of them.
    for (Units units : {Units::Metric, Units::English}) {
        const auto items = BuildFormulaList(row.category, units);
        // An empty list would let the loop below pass without checking a single caption.
        ASSERT_FALSE(items.empty());
        for (const FormulaListItem& item : items) {
            SCOPED_TRACE(std::string(unitsName(units)) + " " + item.key);
            EXPECT_NE(text.find(item.caption), std::string::npos) << item.caption;
        }
    }
    EXPECT_EQ(text.find("@@"), std::string::npos) << "unfinished placeholder";
}

// The page as the help window shows it carries, from the definitions, every
// listed formula's relation, assumptions, constants and related keys in its own system.
TEST_P(CategoryPageTest, ShowsTheNotesOfEveryFormulaOfTheCategory) {
    const CategoryPage& row = GetParam();
    // The notes are put in before the tags are removed, because WithFormulaNotes finds its place
    // by the anchors in the markup.
    const std::string text = visibleText(WithFormulaNotes(readFile(helpDirectory() / row.file)));
    // The constants shown depend on the speed units, and only the ft/s and m/s category uses the
    // other mode.
    const SpeedMode mode =
        row.category == Category::SpeedFtsMs ? SpeedMode::FtsMs : SpeedMode::MphKph;
    for (Units units : {Units::Metric, Units::English})
        for (const FormulaListItem& item : BuildFormulaList(row.category, units)) {
            SCOPED_TRACE(std::string(unitsName(units)) + " " + item.key);
            const FormulaDefinition* formula = FindFormula(item.key);
            // Stops here if a listed key has no definition, since the lines below dereference the
            // pointer.
            ASSERT_NE(formula, nullptr);
            EXPECT_NE(text.find(formula->notes.relation), std::string::npos);
            EXPECT_NE(text.find(formula->notes.assumptions), std::string::npos);
            for (const std::string& line : ConstantLines(formula->notes, units, mode))
                EXPECT_NE(text.find(line), std::string::npos) << line;
            for (const std::string& line : RelatedLines(formula->notes, units))
                EXPECT_NE(text.find(line), std::string::npos) << line;
        }
}

TEST(HelpNotes, ClosesEachFormulaSectionAndLeavesOtherSectionsAlone) {
    // A page in miniature: one section whose anchor is a formula's key, then one without an
    // anchor. The notes must land after the first section's own text and before the second
    // heading.
    const std::string page = "<body><h2><a name=\"ra4\"></a>Arc</h2><p>panel</p>\n"
                             "<h2>Other</h2><p>text</p>\n</body>";
    const std::string shown = WithFormulaNotes(page);
    const size_t notes = shown.find(FindFormula("ra4")->notes.relation);
    // Must be an assertion: npos is the largest size_t, so the first comparison below would pass
    // even with the notes missing.
    ASSERT_NE(notes, std::string::npos);
    EXPECT_LT(shown.find("<p>panel</p>"), notes);
    EXPECT_LT(notes, shown.find("<h2>Other</h2>"));
    EXPECT_NE(shown.find("180 = degrees in π radians"), std::string::npos);
    // With no formula anchor, the page comes back unchanged, character for character.
    EXPECT_EQ(WithFormulaNotes("<h2>Other</h2>"), "<h2>Other</h2>");
}

// Kept by hand: a category without a row here is tested by neither of the two tests above.
const CategoryPage kCategoryPages[] = {
    {Category::Acceleration, "acceleration.html"},
    {Category::Bicycle, "bicycle.html"},
    {Category::CenterOfMass, "center-of-mass.html"},
    {Category::DamageCrush, "damage-crush.html"},
    {Category::Distance, "distance.html"},
    {Category::DragFactor, "drag-factor.html"},
    {Category::Fall, "fall.html"},
    {Category::KineticEnergy, "kinetic-energy.html"},
    {Category::Momentum, "momentum.html"},
    {Category::Motorcycle, "motorcycle.html"},
    {Category::Pedestrian, "pedestrian.html"},
    {Category::Photogrammetry, "photogrammetry.html"},
    {Category::Radius, "radius.html"},
    {Category::Rollover, "rollover.html"},
    {Category::SpeedMphKph, "speed-mph-kph.html"},
    {Category::SpeedFtsMs, "speed-fts-ms.html"},
    {Category::Time, "time.html"},
};

INSTANTIATE_TEST_SUITE_P(AllCategories, CategoryPageTest, ::testing::ValuesIn(kCategoryPages),
                         [](const ::testing::TestParamInfo<CategoryPage>& info) {
                             // Turns the file name into the test's name, as in
                             // "center-of-mass.html" to "center_of_mass". gtest allows only
                             // letters, digits and underscores there, and the names must differ,
                             // so no file may appear twice in the table.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace velquor
