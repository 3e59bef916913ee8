#include "tools/friction/HtmlBuilder.h"

#include "tools/friction/TextEncoding.h"

#include <algorithm>

namespace velquor::rtf {

namespace {

// Twips to CSS pixels at the 96 dots per inch HTML assumes; bounded so that a
// hostile indent cannot push text off any screen.
// Twips to pixels, at most ten inches either way. 64-bit: RTF parameters
// span the whole int range, and an edge minus an edge may not fit an int.
int px(long long twips) {
    return static_cast<int>(std::clamp(twips, -14400LL, 14400LL) / 15);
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
    std::vector<Cell> cells;
    int previousEdge = row.left;
    for (std::size_t i = 0; i < rowCells_.size(); ++i) {
        Cell cell;
        cell.html = std::move(rowCells_[i]);
        tableBytes_ += cell.html.size() + 64;
        if (i < row.cells.size()) {
            const CellDefinition& def = row.cells[i];
            cell.left = previousEdge;
            cell.right = def.rightEdge;
            cell.background = def.background;
            cell.mergeContinue = def.mergeContinue && !def.mergeFirst;
            previousEdge = def.rightEdge;
        }
        cells.push_back(std::move(cell));
    }
    rows_.push_back(std::move(cells));
    rowCells_.clear();
}

void HtmlBuilder::closeTable() {
    if (!rowCells_.empty() || !cell_.empty())
        endRow({});
    if (rows_.empty())
        return;
    body_ += tableHtml();
    rows_.clear();
    tableBytes_ = 0;
    tableBorders_ = false;
}

// Cells are laid on a grid of every cell edge the table's rows define, so a
// cell that covers two columns of the next row spans them, and a cell merged
// into the one above lengthens that one instead of showing an empty box.
std::string HtmlBuilder::tableHtml() {
    constexpr std::size_t kMaxEdges = 4 * kMaxColumns;
    std::vector<int> edges;
    for (const auto& row : rows_)
        for (const Cell& c : row)
            if (c.right >= 0) {
                edges.push_back(c.left);
                edges.push_back(c.right);
            }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const bool grid = !edges.empty() && edges.size() <= kMaxEdges;
    auto column = [&](int edge) {
        return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), edge) -
                                        edges.begin());
    };

    // The cell that last started at each grid column, for vertical merges.
    std::vector<Cell*> above(grid ? edges.size() : 0, nullptr);
    for (auto& row : rows_)
        for (Cell& c : row) {
            if (!grid || c.right < 0)
                continue;
            Cell*& origin = above[column(c.left)];
            if (c.mergeContinue && origin)
                ++origin->rowSpan;
            else
                origin = &c;
            if (c.mergeContinue && !origin)
                c.mergeContinue = false;
        }

    std::string html = tableBorders_ ? "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                                       "style=\"border-collapse:collapse;border-color:#808080\">\n"
                                     : "<table border=\"0\" cellspacing=\"0\" cellpadding=\"4\">\n";
    for (const auto& row : rows_) {
        html += "<tr>";
        for (const Cell& c : row) {
            if (c.mergeContinue && grid && c.right >= 0)
                continue;
            html += "<td";
            if (c.right >= 0) {
                const int width = px(static_cast<long long>(c.right) - c.left);
                if (width > 0)
                    html += " width=\"" + std::to_string(width) + "\"";
                // Edges that go backwards (a damaged \cellx) make a cell of
                // one column, not one that spans "minus one" columns.
                const std::size_t span =
                    grid && c.right > c.left ? column(c.right) - column(c.left) : 1;
                if (span > 1)
                    html += " colspan=\"" + std::to_string(span) + "\"";
            }
            if (c.rowSpan > 1)
                html += " rowspan=\"" + std::to_string(c.rowSpan) + "\"";
            if (!c.background.empty())
                html += " bgcolor=\"" + c.background + "\"";
            html += ">" + c.html + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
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
