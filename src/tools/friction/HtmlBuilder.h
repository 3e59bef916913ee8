#pragma once

#include <string>
#include <vector>

namespace velquor::rtf {

enum class Alignment { Left, Center, Right, Justify };

// Paragraph properties at the moment a paragraph ends (lengths in twips).
struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    bool inTable = false;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

// One cell of a row definition: its right edge and its background colour
// ("#rrggbb", or empty for none).
struct CellDefinition {
    int rightEdge = 0;
    std::string background;
    bool mergeFirst = false;    // first of vertically merged cells (\clvmgf)
    bool mergeContinue = false; // merged into the cell above (\clvmrg)
};

struct RowDefinition {
    int left = 0;
    bool borders = false;
    std::vector<CellDefinition> cells;
};

// Collects runs, paragraphs and table rows as the RTF reader meets them and
// writes the HTML that QTextEdit shows. Every call adds output in proportion
// to its input, so hostile documents cannot blow the result up.
class HtmlBuilder {
public:
    // Text in the given character style (a CSS declaration list).
    void text(const std::string& utf8, const std::string& css);
    void lineBreak();
    void endParagraph(const ParagraphFormat& format);
    void endCell(const ParagraphFormat& format);
    void endRow(const RowDefinition& row);
    // Closes what is still open and returns the whole document.
    std::string finish(const ParagraphFormat& format);

    std::size_t size() const { return body_.size() + tableBytes_ + cell_.size() + run_.size(); }

private:
    // A table wider than this keeps adding to its last cell.
    static constexpr std::size_t kMaxColumns = 64;

    // A finished cell with its horizontal extent in twips (right is -1 when
    // the row had no definition for it).
    struct Cell {
        std::string html;
        int left = 0;
        int right = -1;
        std::string background;
        bool mergeContinue = false;
        int rowSpan = 1;
    };

    void closeRun();
    std::string takeParagraph(const ParagraphFormat& format);
    void closeTable();
    std::string tableHtml();

    std::string body_;                    // finished paragraphs and tables
    std::vector<std::vector<Cell>> rows_; // finished rows of the open table
    std::size_t tableBytes_ = 0;
    bool tableBorders_ = false;
    std::vector<std::string> rowCells_; // finished cells of the open row
    std::string cell_;                  // finished paragraphs of the open cell
    std::string run_;                   // the open paragraph's runs
    std::string runCss_;
    bool spanOpen_ = false;
    bool paragraphHasContent_ = false;
};

} // namespace velquor::rtf
