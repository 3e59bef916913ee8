#include "tools/friction/HtmlBuilder.h"

#include "tools/friction/TextEncoding.h"

#include <algorithm>

namespace velquor::rtf {

namespace {

// Twips to CSS pixels at the 96 dots per inch HTML assumes; bounded so that a
// hostile indent cannot push text off any screen.
int px(int twips) {
    return std::clamp(twips, -14400, 14400) / 15;
}

const char* alignmentName(Alignment a) {
    switch (a) {
    case Alignment::Center:
        return "center";
    case Alignment::Right:
        return "right";
    case Alignment::Justify:
        return "justify";
    case Alignment::Left:
        break;
    }
    return "left";
}

std::string paragraphStyle(const ParagraphFormat& f) {
    return "margin-top:" + std::to_string(px(f.spaceBefore)) +
           "px;margin-bottom:" + std::to_string(px(f.spaceAfter)) +
           "px;margin-left:" + std::to_string(px(f.leftIndent)) +
           "px;margin-right:" + std::to_string(px(f.rightIndent)) +
           "px;text-indent:" + std::to_string(px(f.firstIndent)) +
           "px;text-align:" + alignmentName(f.alignment) + ";white-space:pre-wrap";
}

} // namespace

void HtmlBuilder::closeRun() {
    if (spanOpen_)
        run_ += "</span>";
    spanOpen_ = false;
}

void HtmlBuilder::text(const std::string& utf8, const std::string& css) {
    if (utf8.empty())
        return;
    if (!spanOpen_ || css != runCss_) {
        closeRun();
        run_ += "<span style=\"";
        AppendHtmlEscaped(run_, css);
        run_ += "\">";
        runCss_ = css;
        spanOpen_ = true;
    }
    AppendHtmlEscaped(run_, utf8);
    paragraphHasContent_ = true;
}

void HtmlBuilder::lineBreak() {
    closeRun();
    run_ += "<br />";
    paragraphHasContent_ = true;
}

// The open paragraph as a <p>; an empty one keeps its height with a space.
std::string HtmlBuilder::takeParagraph(const ParagraphFormat& format) {
    closeRun();
    std::string p = "<p style=\"" + paragraphStyle(format) + "\">";
    p += paragraphHasContent_ ? run_ : std::string("&nbsp;");
    p += "</p>\n";
    run_.clear();
    paragraphHasContent_ = false;
    return p;
}

void HtmlBuilder::endParagraph(const ParagraphFormat& format) {
    if (format.inTable) {
        cell_ += takeParagraph(format);
        return;
    }
    closeTable();
    body_ += takeParagraph(format);
}

void HtmlBuilder::endCell(const ParagraphFormat& format) {
    if (paragraphHasContent_ || cell_.empty())
        cell_ += takeParagraph(format);
    if (rowCells_.size() < kMaxColumns)
        rowCells_.push_back(std::move(cell_));
    else
        rowCells_.back() += cell_;
    cell_.clear();
}

void HtmlBuilder::endRow(const RowDefinition& row) {
    ParagraphFormat inCell;
    inCell.inTable = true;
    if (paragraphHasContent_ || !cell_.empty())
        endCell(inCell);
    if (rowCells_.empty())
        return;
    tableBorders_ = tableBorders_ || row.borders;
    table_ += "<tr>";
    int previousEdge = row.left;
    for (std::size_t i = 0; i < rowCells_.size(); ++i) {
        table_ += "<td";
        if (i < row.cells.size()) {
            const CellDefinition& def = row.cells[i];
            int width = px(def.rightEdge - previousEdge);
            previousEdge = def.rightEdge;
            if (width > 0)
                table_ += " width=\"" + std::to_string(width) + "\"";
            if (!def.background.empty())
                table_ += " bgcolor=\"" + def.background + "\"";
        }
        table_ += ">" + rowCells_[i] + "</td>";
    }
    table_ += "</tr>\n";
    rowCells_.clear();
}

void HtmlBuilder::closeTable() {
    if (!rowCells_.empty() || !cell_.empty())
        endRow({});
    if (table_.empty())
        return;
    body_ += tableBorders_ ? "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                             "style=\"border-collapse:collapse;border-color:#808080\">\n"
                           : "<table border=\"0\" cellspacing=\"0\" cellpadding=\"4\">\n";
    body_ += table_;
    body_ += "</table>\n";
    table_.clear();
    tableBorders_ = false;
}

std::string HtmlBuilder::finish(const ParagraphFormat& format) {
    // A document cut short inside a table still shows the cells it had.
    if (paragraphHasContent_)
        format.inTable ? endCell(format) : endParagraph(format);
    closeTable();
    std::string html = "<html><body>\n";
    html += body_;
    html += "</body></html>\n";
    body_.clear();
    return html;
}

} // namespace velquor::rtf
