/*
 * Turns HTML back into plain strings with regular expressions, so tests can compare paragraphs,
 * bold runs and tables by value. Matches does the shared work: it takes the first capture group of
 * each hit and cleans it with VisibleText. The patterns fit simple, unnested markup and do not
 * make a general HTML parser.
 */
#pragma once

// Reads back what the RTF reader's HTML shows: paragraph texts, bold runs and
// table cells, with tags removed and entities decoded.
#include <regex>
#include <string>
#include <vector>

namespace velquor::test {

inline std::string VisibleText(std::string html) {
    // Must come before the next step, which strips every remaining tag and would lose the line
    // breaks.
    html = std::regex_replace(html, std::regex("<br />"), "\n");
    html = std::regex_replace(html, std::regex("<[^>]*>"), "");
    // "&amp;" is decoded last: done earlier, the escaped text "&amp;lt;" would end as "<" instead
    // of "&lt;".
    const std::pair<const char*, const char*> entities[] = {{"&nbsp;", " "}, {"&lt;", "<"},
                                                            {"&gt;", ">"},   {"&quot;", "\""},
                                                            {"&#39;", "'"},  {"&amp;", "&"}};
    for (const auto& [entity, text] : entities)
        html = std::regex_replace(html, std::regex(entity), text);
    return html;
}

inline std::vector<std::string> Matches(const std::string& html, const std::string& pattern) {
    std::vector<std::string> found;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back(VisibleText((*it)[1].str()));
    return found;
}

// Paragraphs outside tables, in order, joined by '|'.
inline std::string BodyParagraphs(const std::string& html) {
    // [^] also matches newlines, and the lazy *? stops at the first end tag, so text between two
    // tables survives.
    std::string outside = std::regex_replace(html, std::regex("<table[^]*?</table>"), "");
    // Empty paragraphs at the very start leave no '|', because the separator needs text before it.
    std::string joined;
    for (const std::string& p : Matches(outside, "<p[^>]*>([^]*?)</p>"))
        joined += (joined.empty() ? "" : "|") + p;
    return joined;
}

inline std::vector<std::string> BoldRuns(const std::string& html) {
    return Matches(html, "<span style=\"[^\"]*font-weight:700[^\"]*\">([^<]*)</span>");
}

inline std::vector<std::vector<std::string>> TableCells(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    std::regex rowRe("<tr>([^]*?)</tr>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), rowRe);
         it != std::sregex_iterator(); ++it) {
        std::vector<std::string> cells;
        for (std::string cell : Matches((*it)[1].str(), "<td[^>]*>([^]*?)</td>")) {
            // Only trailing blanks and line ends go. An empty cell stays as "", so the columns
            // keep their places.
            while (!cell.empty() && (cell.back() == '\n' || cell.back() == ' '))
                cell.pop_back();
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

} // namespace velquor::test
