/*
 * Reads and writes formula list files, where a line holds a formula, a comma and a description.
 * Reading loads the whole file, then cuts the bytes into lines and turns each kept line from
 * Windows-1252 into UTF-8. Writing goes the other way and adds a single line at the end of the
 * file. File failures leave as AppError, while over-long formulas are skipped and their line
 * numbers handed back for a message.
 */
#include "tools/formulacreator/FormulaListFile.h"

#include "base/AppError.h"
#include "tools/formulacreator/FormulaEvaluator.h"
#include "tools/text/CodePage1252.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velquor::formulacreator {

namespace {

AppError fileNotFound() {
    return {errors::FileNotFound, "File not found"};
}
AppError accessError() {
    return {errors::PathFileAccess, "Path/File access error"};
}

// Later commas stay in the description: "A+B,sum, rounded" gives "A+B" and "sum, rounded".
FormulaListEntry splitAtFirstComma(const std::string& line) {
    std::size_t comma = line.find(',');
    if (comma == std::string::npos)
        return {line, ""};
    return {line.substr(0, comma), line.substr(comma + 1)};
}

} // namespace

const std::vector<FileFilter>& FormulaListFilters() {
    // "All Files" matches every name: on this system many files carry no dot,
    // so its pattern is "*" rather than "*.*".
    static const std::vector<FileFilter> filters = {
        {"Formula Creator File", "*.fc"},
        {"All Files", "*"},
    };
    return filters;
}

std::string FileNameOf(const std::string& path) {
    // Both separators count, so "lists/a.fc" and "lists\a.fc" each give "a.fc".
    std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string FormulaCreatorCaption(const std::string& listPath) {
    return listPath.empty() ? "Formula Creator" : "Formula Creator - " + FileNameOf(listPath);
}

std::vector<FormulaListEntry> ParseFormulaList(std::string_view bytes,
                                               std::vector<std::size_t>* overLongLines) {
    std::vector<FormulaListEntry> entries;
    std::size_t start = 0;
    std::size_t lineNumber = 0;
    while (start < bytes.size()) {
        // Empty and skipped lines are counted too, so the reported number is the line's place in
        // the file, starting at 1.
        ++lineNumber;
        std::size_t end = bytes.find('\n', start);
        std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view line =
            bytes.substr(start, (end == std::string_view::npos ? bytes.size() : end) - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Must come before the two continue statements below, or a skipped line would be read
        // again forever.
        start = next;
        if (line.empty())
            continue;
        // Checked on the raw bytes first, so a hostile line is never converted.
        std::string_view formula = line.substr(0, std::min(line.find(','), line.size()));
        // A line without a comma is measured whole. Exactly kMaxFormulaLength bytes still pass;
        // the description's length does not count.
        if (IsOverLong(formula)) {
            if (overLongLines)
                overLongLines->push_back(lineNumber);
            continue;
        }
        entries.push_back(splitAtFirstComma(Cp1252ToUtf8(line)));
    }
    return entries;
}

std::string FormulaListLine(const FormulaListEntry& entry) {
    return Utf8ToCp1252(entry.formula) + "," + Utf8ToCp1252(entry.description) + "\r\n";
}

std::string OverLongLinesMessage(const std::vector<std::size_t>& lines) {
    constexpr std::size_t kNamedLines = 5;
    std::string named;
    for (std::size_t i = 0; i < lines.size() && i < kNamedLines; ++i)
        named += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > kNamedLines)
        named += " and " + std::to_string(lines.size() - kNamedLines) + " more";
    return "Formulas longer than " + std::to_string(kMaxFormulaLength) +
           " characters were left out of the list: " + (lines.size() == 1 ? "line " : "lines ") +
           named + ".";
}

std::vector<FormulaListEntry> ReadFormulaList(const std::string& path,
                                              std::vector<std::size_t>* overLongLines) {
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // examined is also reported as not found.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw fileNotFound();
    // Tested before opening, because some systems let a directory be opened as a stream.
    if (std::filesystem::is_directory(path, error))
        throw accessError();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw accessError();
    std::ostringstream bytes;
    // An empty file sets the fail bit on bytes, not on in, and so gives an empty list.
    bytes << in.rdbuf();
    if (in.bad())
        throw accessError();
    return ParseFormulaList(bytes.str(), overLongLines);
}

void AppendFormula(const std::string& path, const FormulaListEntry& entry) {
    // Append mode creates a missing file, which is how a list chosen with "New" first comes to
    // exist. Binary mode keeps the "\r\n" as written.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        throw accessError();
    out << FormulaListLine(entry);
    // Buffered text may reach the disk only here, so a failed write can show up only after
    // closing.
    out.close();
    if (!out)
        throw accessError();
}

} // namespace velquor::formulacreator
