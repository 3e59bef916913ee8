/*
 * Turns a list of paragraphs into pages of positioned items, all in twips. Each paragraph is first
 * laid out alone from y = 0 as a block, then the blocks are stacked down the pages in order, and
 * last the header and footer go on each page, because "Page x of y" needs the final count. The
 * footer's height has to be known before the first block is placed, since it decides where the
 * body ends.
 */
#include "report/ReportPages.h"

#include "plots/Plots.h"
#include "viewer/TextWrap.h"

#include <algorithm>

namespace velquor::worked {

namespace {

using Kind = Paragraph::Kind;

// A paragraph placed from y = 0: what it draws and how tall it is.
struct Block {
    std::vector<PageItem> items;
    int height = 0;
    bool keepWithNext = false;
};

// Lays out one paragraph at a time and knows where the body of a page starts and ends. It keeps
// references to the metrics and the picture sizer, so both must outlive it. With a line of 240, a
// page 13680 high and a footer of 480, the body runs from 480 to 12720; the page number then sits
// at 12960, one blank line below the body.
class Layouter {
public:
    Layouter(const TextMetrics& metrics, PageArea area, const PictureSizer& pictureSize,
             int footerHeight)
        : metrics_(metrics), area_(area), pictureSize_(pictureSize), line_(metrics.lineHeight()),
          bodyTop_(2 * line_), bodyBottom_(area.height - 2 * line_ - footerHeight) {}

    int bodyTop() const { return bodyTop_; }
    int bodyBottom() const { return bodyBottom_; }

    // Gives the paragraph's items with y counted from the block's own top; LayOutPages adds the
    // page position later. The indent stops at half the width, so a deeply nested paragraph still
    // has room to its right.
    Block block(const Paragraph& p) const {
        Block b;
        b.keepWithNext = p.keepWithNext;
        const int x = std::min(p.indent * metrics_.averageCharWidth(), area_.width / 2);
        switch (p.kind) {
        case Kind::Text:
            wrapText(p, x, b);
            break;
        case Kind::Picture:
            picture(p, x, b);
            break;
        case Kind::Histogram:
            chart(p, x, kHistogramHeight, b);
            break;
        case Kind::Sensitivity:
            // Multiplying before dividing by four keeps the part of a line until the cast: a line
            // of 241 and 10 quarter lines give 602, not 600.
            chart(p, x, static_cast<int>(line_ * plots::SensitivityQuarterLines(p.chartRows) / 4),
                  b);
            break;
        case Kind::Gap:
            b.height = line_ / 2;
            break;
        case Kind::Rule:
            // The rule is an item without height in the middle of a block one line high, which
            // leaves half a line free on both sides.
            b.items.push_back({Kind::Rule, 0, line_ / 2, area_.width, 0, "", false, false, -1});
            b.height = line_;
            break;
        }
        return b;
    }

private:
    void chart(const Paragraph& p, int x, int height, Block& b) const {
        b.items.push_back({p.kind, x, 0, std::min(kChartWidth, area_.width - x), height, "", false,
                           false, p.record});
        // The half line below the chart belongs to the block and not to the item, so it spaces
        // what follows without stretching the drawing.
        b.height = height + line_ / 2;
    }

    // A banner: its lines a character in from the band's left end, with a
    // quarter line of band above the first and below the last.
    void bannerText(const Paragraph& p, Block& b) const {
        const int pad = metrics_.averageCharWidth();
        const std::vector<std::string> lines =
            WrapText(p.text, area_.width - 2 * pad, metrics_, true);
        b.height = line_ / 4;
        for (const std::string& line : lines) {
            PageItem item{Kind::Text, pad,   b.height, metrics_.textWidth(line, true), line_, line,
                          true,       false, -1};
            item.banner = true;
            b.items.push_back(std::move(item));
            b.height += line_;
        }
        // A quarter line closes the band and a half line separates it from the next block. Two
        // lines of 240 sit at 60 and 300, and the block is 60 + 480 + 60 + 120 = 720 high.
        b.height += line_ / 4 + line_ / 2;
    }

    void wrapText(const Paragraph& p, int x, Block& b) const {
        if (p.banner)
            return bannerText(p, b);
        // Capped at three quarters of the width, so at least a quarter is left to wrap into
        // however large the indent and the hanging are.
        const int hangingX =
            std::min(x + p.hanging * metrics_.averageCharWidth(), area_.width * 3 / 4);
        // Every line is wrapped to the width the continuation lines have, so
        // the first one, further left, fits as well.
        const std::vector<std::string> lines =
            WrapText(p.text, area_.width - hangingX, metrics_, p.bold);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int at = i == 0 ? x : hangingX;
            b.items.push_back({Kind::Text, at, b.height, metrics_.textWidth(lines[i], p.bold),
                               line_, lines[i], p.bold, p.underline, -1});
            b.height += line_;
        }
    }

    void picture(const Paragraph& p, int x, Block& b) const {
        auto [width, height] = pictureSize_(p.record);
        // A record without a picture reports a size of 0; its block stays empty with height 0 and
        // takes no room on the page.
        if (width <= 0 || height <= 0)
            return;
        const int maxWidth = area_.width - x;
        const int maxHeight = (bodyBottom_ - bodyTop_) / 2;
        // One factor for both sides keeps the shape, and the 1.0 keeps small pictures from being
        // enlarged. A picture of 12000 by 3000 with 9000 by 6000 to fill is scaled by 0.75 to 9000
        // by 2250.
        const double scale = std::min(
            {1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
        width = static_cast<int>(width * scale);
        height = static_cast<int>(height * scale);
        b.items.push_back({Kind::Picture, x, 0, width, height, "", false, false, p.record});
        b.height = height + line_ / 2;
    }

    const TextMetrics& metrics_;
    PageArea area_;
    const PictureSizer& pictureSize_;
    int line_;
    int bodyTop_;
    int bodyBottom_;
};

// The footer's anchor lines: one line where the smaller font fits it on the
// page, else wrapped (the hash is one word and breaks only where a line
// cannot hold it whole).
std::vector<std::string> anchorLines(const PageFrame& frame, const TextMetrics& footer,
                                     PageArea area) {
    // Without an anchor there are no lines, so LayOutPages reserves nothing and the page number
    // moves down to the last line of the page.
    if (frame.anchor.empty())
        return {};
    return WrapText(frame.anchor, area.width, footer);
}

// Adds the header and footer to finished pages. It wraps the anchor with the same function
// LayOutPages used to reserve the footer's height; the two must agree or the footer would run into
// the body.
void frame(std::vector<ReportPage>& pages, const TextMetrics& metrics, PageArea area,
           const PageFrame& frame, const TextMetrics& footer) {
    const int line = metrics.lineHeight();
    const std::vector<std::string> anchor = anchorLines(frame, footer, area);
    const int anchorHeight = static_cast<int>(anchor.size()) * footer.lineHeight();
    const int total = static_cast<int>(pages.size());
    const int dateWidth = metrics.textWidth(frame.date, false);
    // The file name takes what the date leaves; a name too long for it is
    // cut with an ellipsis rather than run into the date or off the page.
    std::string name = frame.fileName;
    // Two characters are kept free between the name and the date.
    const int room = area.width - dateWidth - 2 * metrics.averageCharWidth();
    if (metrics.textWidth(name, false) > room) {
        // The ellipsis is measured first and its width taken from the room, so the cut name with
        // the ellipsis added still ends before the date.
        name = WrapText(name, room - metrics.textWidth("…", false), metrics).front() + "…";
    }
    for (int i = 0; i < total; ++i) {
        auto& items = pages[static_cast<std::size_t>(i)].items;
        items.push_back({Kind::Text, 0, 0, metrics.textWidth(name, false), line, name});
        items.push_back({Kind::Text, area.width - dateWidth, 0, dateWidth, line, frame.date});
        const std::string number = "Page " + std::to_string(i + 1) + " of " + std::to_string(total);
        const int width = metrics.textWidth(number, false);
        items.push_back({Kind::Text, (area.width - width) / 2, area.height - anchorHeight - line,
                         width, line, number});
        // The anchor's lines fill the page down to its bottom edge, directly under the page
        // number.
        int y = area.height - anchorHeight;
        for (const std::string& text : anchor) {
            const int textWidth = footer.textWidth(text, false);
            PageItem item{Kind::Text,
                          std::max(0, (area.width - textWidth) / 2),
                          y,
                          textWidth,
                          footer.lineHeight(),
                          text};
            item.small = true;
            items.push_back(std::move(item));
            y += footer.lineHeight();
        }
    }
}

} // namespace

// With a line of 240 the padding is 60: a text item at y = 60 gets a band from 0 to 360 and the
// next at 300 one from 240 to 600, so the bands overlap and show no seam.
BannerBand BannerBandOf(const PageItem& item, const TextMetrics& metrics, PageArea area) {
    const int pad = metrics.lineHeight() / 4;
    return {0, item.y - pad, area.width, item.height + 2 * pad};
}

std::vector<ReportPage> LayOutPages(const std::vector<Paragraph>& paragraphs,
                                    const TextMetrics& metrics, PageArea area,
                                    const PictureSizer& pictureSize, const PageFrame& pageFrame,
                                    const TextMetrics* footerMetrics) {
    const TextMetrics& footer = footerMetrics ? *footerMetrics : metrics;
    const int footerHeight =
        static_cast<int>(anchorLines(pageFrame, footer, area).size()) * footer.lineHeight();
    const Layouter layouter(metrics, area, pictureSize, footerHeight);
    std::vector<Block> blocks;
    for (const Paragraph& p : paragraphs)
        blocks.push_back(layouter.block(p));

    // Starting with one page means that an empty list of paragraphs still gives a page with its
    // header and footer.
    std::vector<ReportPage> pages(1);
    int y = layouter.bodyTop();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A heading or caption goes with what follows it.
        int needed = blocks[i].height;
        // Follows the whole chain of marked blocks. A heading of 480 and a caption of 240, both
        // marked, before a text of 960 need 1680 together, so the heading moves on if the text
        // would not fit.
        for (std::size_t j = i; j + 1 < blocks.size() && blocks[j].keepWithNext; ++j)
            needed += blocks[j + 1].height;
        // A page is left only when something on it has taken up height. A block taller than the
        // body therefore starts on the current empty page instead of leaving a blank one before
        // it.
        const bool pageHasContent = y > layouter.bodyTop();
        if (pageHasContent && y + needed > layouter.bodyBottom()) {
            pages.emplace_back();
            y = layouter.bodyTop();
        }
        for (PageItem item : blocks[i].items) {
            item.y += y;
            pages.back().items.push_back(std::move(item));
        }
        y += blocks[i].height;
    }
    frame(pages, metrics, area, pageFrame, footer);
    return pages;
}

} // namespace velquor::worked
