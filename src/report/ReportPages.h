#pragma once

#include "viewer/DrawStep.h"
#include "report/ReportContent.h"

#include <functional>
#include <string>
#include <vector>

namespace velquor::worked {

// One thing on a page, in twips from the top-left corner of the printable
// area. Text has its top-left corner at (x, y).
struct PageItem {
    Paragraph::Kind kind = Paragraph::Kind::Text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;
    bool bold = false;
    bool underline = false;
    int record = -1;     // Picture, Histogram, Sensitivity
    bool banner = false; // Text on the red band of a record that failed verification
    bool small = false;  // Text in the footer's smaller font
};

struct ReportPage {
    std::vector<PageItem> items;
};

struct PageArea {
    int width = 0;  // twips
    int height = 0; // twips
};

// The band behind a banner's line, in twips: the whole printable width, a
// line high with room above and below, so that the lines of one banner
// join into one band.
struct BannerBand {
    int x, y, width, height;
};
BannerBand BannerBandOf(const PageItem& item, const TextMetrics& metrics, PageArea area);

// What every page carries besides its content.
struct PageFrame {
    std::string fileName;
    std::string date;
    // The chain head and record count ("Chain head 9f86…, 12 records"), in
    // the smaller font under the page number; none when empty.
    std::string anchor;
};

// The natural size of a record's picture in twips; the layout scales it
// down, keeping its shape, to fit the width and height of a page.
using PictureSizer = std::function<std::pair<int, int>(int record)>;

// The size of the uncertainty charts on paper: room for the histogram's
// labels above and below its bars; the sensitivity chart is as tall as its
// rows of bars need.
inline constexpr int kChartWidth = 7200;      // five inches
inline constexpr int kHistogramHeight = 2592; // 1.8 inches

// Places the paragraphs on pages of the printable area: text wrapped inside
// it, each page with a header (file name, date) and a footer "Page x of y",
// and under it the frame's anchor in the smaller font of `footerMetrics`
// (the body's font when null), wrapped when even that is too wide.
// A paragraph that does not fit in what is left of a page starts the next
// one, and so does one marked keepWithNext together with what follows it.
std::vector<ReportPage> LayOutPages(const std::vector<Paragraph>& paragraphs,
                                    const TextMetrics& metrics, PageArea area,
                                    const PictureSizer& pictureSize, const PageFrame& frame,
                                    const TextMetrics* footerMetrics = nullptr);

} // namespace velquor::worked
