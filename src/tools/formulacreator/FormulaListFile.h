#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velquor::formulacreator {

// One line of a formula list file: the formula, a comma, the description.
struct FormulaListEntry {
    std::string formula;
    std::string description;
    bool operator==(const FormulaListEntry& other) const {
        return formula == other.formula && description == other.description;
    }
};

// The file dialog of "New" and "Open": its filter entries, shown as
// "label (pattern)".
struct FileFilter {
    std::string label;
    std::string pattern;
};
const std::vector<FileFilter>& FormulaListFilters();

// "Formula Creator" with the file name of the chosen list after " - ".
std::string FormulaCreatorCaption(const std::string& listPath);

// The part of a path after its last separator ('/' or '\').
std::string FileNameOf(const std::string& path);

// The entries of a file's bytes (Windows-1252, CR LF or LF line ends). Each line
// splits at its first comma, so a description keeps its own commas; a line
// without comma is all formula; blank lines hold no formula and are skipped.
// A line whose formula is longer than the Formula Creator takes is left out,
// and its number (from 1) is added to overLongLines when given.
std::vector<FormulaListEntry> ParseFormulaList(std::string_view bytes,
                                               std::vector<std::size_t>* overLongLines = nullptr);

// "Formulas longer than 10000 characters were left out of the list: line 3."
// (the first few line numbers, then how many more).
std::string OverLongLinesMessage(const std::vector<std::size_t>& lines);

// The line that "Save" appends for an entry, CR LF included, in Windows-1252.
std::string FormulaListLine(const FormulaListEntry& entry);

// Reads a whole list. Throws AppError 53 "File not found" or 75 "Path/File
// access error" when the file is missing or cannot be read.
std::vector<FormulaListEntry> ReadFormulaList(const std::string& path,
                                              std::vector<std::size_t>* overLongLines = nullptr);

// Appends one line, creating the file when it does not exist; an existing file
// is never rewritten. Throws AppError 75 when it cannot be written.
void AppendFormula(const std::string& path, const FormulaListEntry& entry);

} // namespace velquor::formulacreator
