// The shipped help pages against the program: the context numbers open
// existing pages, every internal link lands, and each category page names
// every formula its list offers, so help and catalogue cannot drift apart.
#include "app/logic/HelpNotes.h"
#include "app/logic/HelpTopics.h"
#include "catalogue/FormulaLists.h"
#include "formulas/Catalogue.h"
#include "formulas/Category.h"

#include <gtest/gtest.h>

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
    return fs::path(VELQUOR_SOURCE_DIR) / "resources" / "help";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page's text as a reader sees it: tags removed, the entities the pages
// use decoded, runs of white space made one blank.
std::string visibleText(const std::string& html) {
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    static const std::vector<std::pair<std::string, std::string>> entities = {
        {"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"},
    };
    for (const auto& [entity, character] : entities)
        for (size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), character);
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::vector<fs::path> helpPages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(helpDirectory()))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    return pages;
}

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
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        EXPECT_NE(readFile(page).find(row.heading), std::string::npos);
    }
    EXPECT_EQ(HelpPageForContext(4711), "index.html");
}

TEST(HelpPages, EveryInternalLinkResolves) {
    const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> notYetThere;
    int links = 0;
    for (const fs::path& page : helpPages()) {
        const std::string html = readFile(page);
        for (auto it = std::sregex_iterator(html.begin(), html.end(), href);
             it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            SCOPED_TRACE(page.filename().string() + " -> " + target);
            if (target.rfind("http:", 0) == 0 || target.rfind("https:", 0) == 0 ||
                target.rfind("mailto:", 0) == 0)
                continue;
            ++links;
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
            const fs::path targetPage = file.empty() ? page : helpDirectory() / file;
            EXPECT_EQ(file.find('/'), std::string::npos)
                << "help links stay inside the help folder";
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
    EXPECT_GT(links, 100);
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
    for (const std::string& name : kPagesFromElsewhere)
        EXPECT_NE(contents.find("href=\"" + name + "\""), std::string::npos) << name;
}

struct CategoryPage {
    Category category;
    const char* file;
};

void PrintTo(const CategoryPage& row, std::ostream* os) {
    *os << row.file;
}

class CategoryPageTest : public ::testing::TestWithParam<CategoryPage> {};

TEST_P(CategoryPageTest, NamesEveryFormulaOfTheCategoryInBothSystems) {
    const CategoryPage& row = GetParam();
    const fs::path page = helpDirectory() / row.file;
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    const std::string html = readFile(page);
    const std::string text = visibleText(html);
    EXPECT_NE(html.find(std::string("<h1>") + row.category.caption + "</h1>"), std::string::npos);
    for (Units units : {Units::Metric, Units::English}) {
        const auto items = BuildFormulaList(row.category, units);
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
    const std::string text = visibleText(WithFormulaNotes(readFile(helpDirectory() / row.file)));
    const SpeedMode mode =
        row.category == Category::SpeedFtsMs ? SpeedMode::FtsMs : SpeedMode::MphKph;
    for (Units units : {Units::Metric, Units::English})
        for (const FormulaListItem& item : BuildFormulaList(row.category, units)) {
            SCOPED_TRACE(std::string(unitsName(units)) + " " + item.key);
            const FormulaDefinition* formula = FindFormula(item.key);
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
    const std::string page = "<body><h2><a name=\"ra4\"></a>Arc</h2><p>panel</p>\n"
                             "<h2>Other</h2><p>text</p>\n</body>";
    const std::string shown = WithFormulaNotes(page);
    const size_t notes = shown.find(FindFormula("ra4")->notes.relation);
    ASSERT_NE(notes, std::string::npos);
    EXPECT_LT(shown.find("<p>panel</p>"), notes);
    EXPECT_LT(notes, shown.find("<h2>Other</h2>"));
    EXPECT_NE(shown.find("180 = degrees in π radians"), std::string::npos);
    EXPECT_EQ(WithFormulaNotes("<h2>Other</h2>"), "<h2>Other</h2>");
}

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
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace velquor
